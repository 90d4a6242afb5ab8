#!/usr/bin/env bash
# Sets up the machine, builds NaloZerArez.exe and starts it under Wine.
# Without a display it runs the program on a virtual display, saves a screenshot
# and says where.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

bash scripts/setup.sh
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target NaloZerArez >/dev/null
exe="$root/build/win32/bin/NaloZerArez.exe"
echo "built: $exe"

export WINEPREFIX="${WINEPREFIX:-$root/build/wine-run}"
export WINEDEBUG="${WINEDEBUG:--all}"
if [ ! -d "$WINEPREFIX/drive_c" ]; then
  echo "creating Wine prefix $WINEPREFIX (once)"
  DISPLAY= wine wineboot --init >/dev/null 2>&1 </dev/null || true
  wineserver -w
fi

if [ -n "${DISPLAY:-}" ]; then
  wine "$exe" 2>&1 | grep -v 'Read access denied for device' || true
  exit 0
fi

shot="$root/build/screenshot.png"
state="$(mktemp -d)"
exec 5>"$state/num"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 5>&-
for _ in $(seq 1 100); do [ -s "$state/num" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$state/num")"
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -rf "$state"' EXIT

wine "$exe" >"$state/out" 2>&1 </dev/null &
sleep "${NALO_SCREENSHOT_DELAY:-6}"
import -display "$DISPLAY" -window root "$shot"
echo "no display: ran the program on a virtual display; screenshot saved to $shot"
