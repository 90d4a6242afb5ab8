#!/usr/bin/env bash
# Test fixture for the Windows tests: `wine-env.sh up STATE` starts a virtual display and
# creates the Wine prefixes (once, under STATE: never the user's ~/.wine) with a Wine
# server kept running; `wine-env.sh down STATE` stops the server and the display.
set -u
cmd="${1:?up|down}"; state="${2:?state folder}"
mkdir -p "$state"
export WINEDEBUG=-all

start_display() {
  if [ -f "$state/display.pid" ] && kill -0 "$(cat "$state/display.pid")" 2>/dev/null; then return 0; fi
  exec 5>"$state/display.num"
  Xvfb -displayfd 5 -screen 0 1280x1024x24 -nolisten tcp >"$state/xvfb.log" 2>&1 &
  echo $! >"$state/display.pid"
  exec 5>&-
  for _ in $(seq 1 100); do
    [ -s "$state/display.num" ] && break
    sleep 0.1
  done
  [ -s "$state/display.num" ] || { echo "wine-env: Xvfb did not start" >&2; return 1; }
  echo ":$(tr -d '\n' <"$state/display.num")" >"$state/display"
}

prefix_up() { # arch
  local arch="$1" prefix="$state/prefix-$1"
  if [ "$arch" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  export WINEPREFIX="$prefix" DISPLAY="$(cat "$state/display")"
  # The marker names the prefix layout; a prefix made by an older layout is made again.
  if [ ! -f "$prefix/.nalo-ready-2" ]; then
    rm -rf "$prefix"
    wine wineboot --init >"$state/wineboot-$arch.log" 2>&1 </dev/null || return 1
    wineserver -w
    # Drive N: (below) is a hard disk for Wine's mount manager too, so it stays listed.
    wine reg add 'HKLM\Software\Wine\Drives' /v n: /d hd /f >>"$state/wineboot-$arch.log" 2>&1 </dev/null || return 1
    wineserver -w
    # Xvfb runs no window manager: a window Wine leaves to one waits about two seconds for
    # it each time the window is hidden or closed.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >>"$state/wineboot-$arch.log" 2>&1 </dev/null || return 1
    wineserver -w
    touch "$prefix/.nalo-ready-2"
  fi
  # Drive N: is a scratch folder of our own, a fixed drive as Wine sees it, so tests can
  # confine a whole-drive search to a small tree. Linked before the server starts, which is
  # when Wine lists the drives.
  mkdir -p "$state/drive-n-$arch"
  ln -sfn "$state/drive-n-$arch" "$prefix/dosdevices/n:"
  # One server per prefix for the whole run: each test then starts in milliseconds.
  wineserver -p >/dev/null 2>&1 </dev/null || true
}

prefix_down() {
  local arch="$1"
  if [ "$arch" = win32 ]; then export WINEARCH=win32; else unset WINEARCH; fi
  export WINEPREFIX="$state/prefix-$arch"
  [ -d "$WINEPREFIX" ] && wineserver -k >/dev/null 2>&1 </dev/null
  return 0
}

case "$cmd" in
  up)
    start_display || exit 1
    prefix_up win64 || { echo "wine-env: cannot create the 64-bit prefix" >&2; exit 1; }
    prefix_up win32 || { echo "wine-env: cannot create the 32-bit prefix" >&2; exit 1; }
    ;;
  down)
    prefix_down win64; prefix_down win32
    if [ -f "$state/display.pid" ]; then kill "$(cat "$state/display.pid")" 2>/dev/null; rm -f "$state/display.pid" "$state/display"; fi
    ;;
  *) echo "usage: wine-env.sh up|down STATE" >&2; exit 2 ;;
esac
