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

out="$(mktemp)"; err="$(mktemp)"
wine "$@" >"$out" 2>"$err" </dev/null
rc=$?
cat "$out"
grep -v -e 'Read access denied for device' -e '^[0-9a-f]*:err:' -e '^[0-9a-f]*:fixme:' "$err" >&2
rm -f "$out" "$err"
exit $rc
