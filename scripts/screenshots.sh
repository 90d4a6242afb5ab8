#!/usr/bin/env bash
# Pictures of the program on a virtual display: every page of a first start with a run over
# a small demonstration tree (files of every judgement, on the program prefix's drive N:),
# and each tab of the summary views filled with results of every kind. PNG files in
# build/screenshots/. With "--main" only the program's pages are taken (used by run.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
mode="${1:-all}"

if [ "$mode" != --main ]; then bash scripts/setup.sh; fi
cmake --preset win32 >/dev/null
cmake --build --preset win32 --target NaloZerArez nalo_tour >/dev/null
exe="$root/build/win32/bin/NaloZerArez.exe"
tour="$root/build/win32/tools/nalo_tour.exe"
out="$root/build/screenshots"
rm -rf "$out"
mkdir -p "$out"

export WINEPREFIX="${WINEPREFIX:-$root/build/wine-run}"
export WINEDEBUG="${WINEDEBUG:--all}"
unset WINEARCH
state="$(mktemp -d)"
exec 5>"$state/num"
Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
exec 5>&-
for _ in $(seq 1 100); do [ -s "$state/num" ] && break; sleep 0.1; done
export DISPLAY=":$(tr -d '\n' <"$state/num")"
trap 'wineserver -k >/dev/null 2>&1 || true; kill $xvfb 2>/dev/null || true; rm -rf "$state"' EXIT

if [ ! -f "$WINEPREFIX/.nalo-shots-1" ]; then
  echo "preparing Wine prefix $WINEPREFIX (once)"
  wine wineboot --init >/dev/null 2>&1 </dev/null || true
  wineserver -w
  # No window manager on the virtual display; drive N: is a hard disk for Wine.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 </dev/null
  wine reg add 'HKLM\Software\Wine\Drives' /v n: /d hd /f >/dev/null 2>&1 </dev/null
  wineserver -w
  touch "$WINEPREFIX/.nalo-shots-1"
fi
# Drive N: holds only the demonstration tree, so a whole-drive search stays short.
drive="$root/build/demo-drive"
rm -rf "$drive"
mkdir -p "$drive"
ln -sfn "$drive" "$WINEPREFIX/dosdevices/n:"
wineserver -k >/dev/null 2>&1 || true

status=0
wine "$tour" program "$exe" 'Z:'"${out//\//\\}" 'N:\Demo' </dev/null >/dev/null 2>"$state/tour.log" || status=1
if [ "$mode" != --main ]; then
  wine "$tour" summary 'Z:'"${out//\//\\}" </dev/null >/dev/null 2>>"$state/tour.log" || status=1
fi
wineserver -w
for bmp in "$out"/*.bmp; do
  [ -e "$bmp" ] || continue
  convert "$bmp" "${bmp%.bmp}.png" && rm -f "$bmp"
done
grep -v -e 'Read access denied' -e ':err:' -e ':fixme:' "$state/tour.log" >&2 || true
echo "screenshots in $out:"
ls "$out"
exit $status
