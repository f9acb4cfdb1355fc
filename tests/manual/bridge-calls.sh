#!/bin/bash
# Sends the game, over the accessibility bus, the calls that Qt's bridge alone
# cannot take (calls without their arguments, Properties.GetAll, a text range to
# INT_MAX, an insert of INT_MAX characters) and hostile table and point requests
# to the message log, checking after each that the game still answers: starts
# the game on a private virtual X server with its own D-Bus session and AT-SPI
# bus, then runs bridge_calls.py.
#   tests/manual/bridge-calls.sh [PROGRAM]      (default: build/ui/guessnumber)
# Needs Debian's xvfb, x11-utils, dbus-x11 (dbus-run-session), at-spi2-core and
# python3-pyatspi. With the sanitizer build (build-asan/ui/guessnumber) its
# findings go to the program's standard error, shown at the end.
set -u
cd "$(dirname "$0")/../.."
program=$(realpath "${1:-build/ui/guessnumber}")
here=$(realpath tests/manual)

for n in $(seq 171 199); do [[ -e /tmp/.X$n-lock ]] || break; done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null' EXIT
for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

err=$(mktemp)
DISPLAY=:$n PROGRAM=$program HERE=$here ERR=$err dbus-run-session -- bash -c '
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  "$PROGRAM" >/dev/null 2>"$ERR" & app=$!
  /usr/bin/python3 "$HERE/bridge_calls.py"; status=$?
  kill -0 $app 2>/dev/null || { echo "the game has ended"; status=1; }
  kill $app $bus 2>/dev/null
  exit $status
'
status=$?
# The sanitizer build's findings.
grep -E -A3 "runtime error|AddressSanitizer" "$err" && status=1
rm -f "$err"
exit $status
