#!/bin/bash
# Plays one whole game through the accessibility bus alone: starts the game on a
# private virtual X server with its own D-Bus session and AT-SPI bus, then runs
# play_by_bus.py, which finds the controls in the accessibility tree, types and
# presses through AT-SPI interfaces, hears the answers from AT-SPI events and
# deduces the secret. Never looks at the screen.
#   tests/manual/play-by-bus.sh [PROGRAM]      (default: build/ui/guessnumber)
# Needs Debian's xvfb, x11-utils, dbus-x11 (dbus-run-session), at-spi2-core and
# python3-pyatspi.
set -u
cd "$(dirname "$0")/../.."
program=$(realpath "${1:-build/ui/guessnumber}")
here=$(realpath tests/manual)

for n in $(seq 171 199); do [[ -e /tmp/.X$n-lock ]] || break; done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=:$n PROGRAM=$program HERE=$here dbus-run-session -- bash -c '
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  "$PROGRAM" >/dev/null 2>&1 & app=$!
  /usr/bin/python3 "$HERE/play_by_bus.py"; status=$?
  kill $app $bus 2>/dev/null
  exit $status
'
