#!/bin/bash
# Where the accessibility bus says things are, against where the screen shows
# them, at a scale factor: starts the game on a private virtual X server (with
# openbox, so that keys reach it) with its own D-Bus session and AT-SPI bus and
# QT_SCALE_FACTOR set, then runs screen_places.py.
#   tests/manual/screen-places.sh [PROGRAM] [SCALE]   (default: build/ui/guessnumber 1)
# Screenshots with the rectangles drawn in red go to $OUT (default /tmp/screen-places).
# Other ways to scale: QT_SCREEN_SCALE_FACTORS=2 in the environment, or XFT_DPI=192
# (the X resource Xft.dpi, as a desktop at 200 % sets it; needs x11-xserver-utils).
# Needs Debian's xvfb, x11-utils, xdotool, openbox, imagemagick, dbus-x11,
# at-spi2-core, python3-gi, gir1.2-atspi-2.0 and python3-pil.
set -u
cd "$(dirname "$0")/../.."
program=$(realpath "${1:-build/ui/guessnumber}")
scale=${2:-1}
here=$(realpath tests/manual)

# A display nobody uses: no lock file, and no socket (other roots share the sockets).
for n in $(seq 171 199); do
  [[ -e /tmp/.X$n-lock ]] || grep -q "@/tmp/.X11-unix/X$n\b" /proc/net/unix || break
done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=:$n PROGRAM=$program HERE=$here QT_SCALE_FACTOR=$scale dbus-run-session -- bash -c '
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  openbox >/dev/null 2>&1 & wm=$!
  sleep 0.5
  # Once a client holds the display (the server forgets its resources when the last one leaves).
  [[ -n ${XFT_DPI:-} ]] && echo "Xft.dpi: $XFT_DPI" | xrdb -nocpp -merge
  "$PROGRAM" >/dev/null 2>&1 & app=$!
  /usr/bin/python3 "$HERE/screen_places.py"; status=$?
  kill $app $wm $bus 2>/dev/null
  exit $status
'
