#!/usr/bin/env bash
# Runs a Windows executable under Wine for CTest (the cross-compiling emulator).
# The prefix, display and Wine server come from the test fixture (wine-env.sh); the
# program's output goes through files, so no pipe is held open by a Wine server.
set -u
here="$(cd "$(dirname "$0")" && pwd)"
state="${NALO_WINE_STATE:-$here/../build/win32/wine}"
arch="${NALO_WINEARCH:-win64}"
if [ "$arch" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
export WINEPREFIX="$state/prefix-$arch"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ -f "$state/display" ]; then export DISPLAY="$(cat "$state/display")"; fi

# NALO_RUN_LIMIT (seconds, set by the test run) ends a program that hangs while its output
# can still be shown.
limit=()
if [ -n "${NALO_RUN_LIMIT:-}" ]; then limit=(timeout -k 10 "$NALO_RUN_LIMIT"); fi

out="$(mktemp)"; err="$(mktemp)"
"${limit[@]}" wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
if [ -n "${NALO_RUN_LIMIT:-}" ] && { [ $rc -eq 124 ] || [ $rc -eq 137 ]; }; then
  echo "wine-run: $1 did not end within $NALO_RUN_LIMIT s and was stopped" >>"$err"
fi
cat "$out"
grep -v -e 'Read access denied for device' -e '^[0-9a-f]*:err:' -e '^[0-9a-f]*:fixme:' "$err" >&2
rm -f "$out" "$err"
exit $rc
