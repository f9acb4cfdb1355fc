#!/bin/bash
# Sends the game every accessibility request a hostile client could, over a real
# AT-SPI bus: starts the game on a private virtual X server with its own D-Bus
# session and accessibility bus, then runs hostile_bus.py against it. The game's
# own error output is kept, and any sanitizer report in it fails the run, so the
# sanitizer build can be checked the same way.
#   tests/manual/hostile-bus.sh [PROGRAM] [hostile_bus.py options: --quick --bridge --seed N]
# (default PROGRAM: build/ui/guessnumber; build-asan/ui/guessnumber for the
# sanitizer build.) Needs Debian's xvfb, x11-utils, dbus-x11 (dbus-run-session),
# at-spi2-core and python3-gi with gir1.2-glib-2.0.
set -u
cd "$(dirname "$0")/../.."
program=build/ui/guessnumber
if [[ $# -gt 0 && $1 != --* ]]; then program=$1; shift; fi
program=$(realpath "$program")
here=$(realpath tests/manual)
log=$(mktemp)

for n in $(seq 171 199); do [[ -e /tmp/.X$n-lock ]] || break; done
Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -f "$log"' EXIT
for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

DISPLAY=:$n PROGRAM=$program HERE=$here LOG=$log dbus-run-session -- bash -c '
  export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 NO_AT_BRIDGE=0
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
  /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
  sleep 1
  "$PROGRAM" >/dev/null 2>"$LOG" & app=$!
  /usr/bin/python3 -u "$HERE/hostile_bus.py" "$@"; status=$?
  kill -TERM $app 2>/dev/null; wait $app 2>/dev/null
  kill $bus 2>/dev/null
  exit $status
' hostile "$@" 2>&1 | grep --line-buffered -v "Failed to set fd limit"
status=${PIPESTATUS[0]}
if grep -qE "AddressSanitizer|LeakSanitizer|runtime error:" "$log"; then
  echo "the game reported a sanitizer finding:"; grep -A30 -E "AddressSanitizer|LeakSanitizer|runtime error:" "$log" | head -60
  status=1
fi
exit $status
