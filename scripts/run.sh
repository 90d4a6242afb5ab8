#!/usr/bin/env bash
# Sets up the machine, builds NaloZerArez.exe and starts it under Wine.
# Without a display it takes the program through a first start and a run over a small
# demonstration tree on a virtual display, saves screenshots and says where.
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

# No display: the program's first start and a run over a small demonstration tree on a
# virtual display, with pictures of the licence page and of the summary.
bash scripts/screenshots.sh --main >/dev/null
cp build/screenshots/01-licence.png build/screenshot-licence.png
cp build/screenshots/07-summary.png build/screenshot-summary.png
cp build/screenshot-licence.png build/screenshot.png
echo "no display: ran the program on a virtual display (first start, then a run over a"
echo "demonstration tree on its drive N:); screenshots saved to"
echo "  $root/build/screenshot-licence.png  (the licence page)"
echo "  $root/build/screenshot-summary.png  (the summary after the run)"
echo "and every page in $root/build/screenshots/"
