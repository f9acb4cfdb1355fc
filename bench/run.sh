#!/usr/bin/env bash
# The benchmarks, on a build of their own (CMakePresets.json's release build,
# in build-release/), compiled as the package is:
#   bench/run.sh log       the cost of an OK press as the message log grows
#   bench/run.sh log-a11y [presses]
#                          the same on a virtual X server with an accessibility
#                          bus, as when a screen reader runs: once with
#                          accessibility on, once off
#   bench/run.sh startup [runs] [name=program ...]
#                          start-up to the splash window and memory, against a bare
#                          Qt window, the GTK games installed on this machine and
#                          any other program named
#   bench/run.sh press-to-voice [presses]
#                          from the key press on 確定 to the answer reaching the
#                          voice, with Orca (bench/press-to-voice.sh)
# BENCH_BUILD names another build folder than build-release (a second system's
# build of the same tree, say).
# Needs what ./build.sh installs, and for start-up xvfb, x11-utils, libx11-dev and
# dbus (the GTK games it compares with: gnome-mastermind, gnome-2048, gnome-sudoku,
# gnome-tetravex, each left out when it is not installed); log-a11y needs xvfb,
# x11-utils, dbus (dbus-run-session) and at-spi2-core; press-to-voice needs orca,
# speech-dispatcher, openbox, xvfb, x11-utils, xdotool, at-spi2-core, dbus-x11 and
# locales.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
build=${BENCH_BUILD:-build-release}
# The program compiled as the package compiles it: Debian's flags with all
# hardening on, from dpkg-buildflags, and no build type's own on top.
flags() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
cmake --preset release -B "$build" \
      -DCMAKE_CXX_FLAGS="$(flags CPPFLAGS) $(flags CXXFLAGS)" \
      -DCMAKE_EXE_LINKER_FLAGS="$(flags LDFLAGS)" >/dev/null
cmake --build "$build" --target guessnumber logbench barewindow mapwait >/dev/null

case "$mode" in
log)
    echo "$(date +%F), $(nproc) cores"
    QT_QPA_PLATFORM=offscreen "$build/bench/logbench" "${2:-40000}" 2>/dev/null
    ;;
log-a11y)
    echo "$(date +%F), $(nproc) cores"
    for n in $(seq 151 199); do [[ -e /tmp/.X$n-lock ]] || break; done
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb=$!
    trap 'kill $xvfb 2>/dev/null' EXIT
    for _ in $(seq 50); do DISPLAY=:$n xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
    # A session bus of its own with the accessibility bus on it, as a desktop
    # has; the bridge comes up when accessibility is on.
    DISPLAY=:$n BENCH=$build/bench/logbench PRESSES=${2:-10000} dbus-run-session -- bash -c '
      /usr/libexec/at-spi-bus-launcher --launch-immediately >/dev/null 2>&1 & bus=$!
      sleep 1
      echo "accessibility on:"
      QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$BENCH" "$PRESSES" 2>/dev/null
      # With the accessibility bus up, Qt switches accessibility on whenever
      # the bus says it is enabled; off means no bus to find.
      echo "accessibility off:"
      DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent QT_QPA_PLATFORM=xcb "$BENCH" "$PRESSES" 2>/dev/null
      kill $bus 2>/dev/null
    '
    ;;
startup)
    shift
    exec bench/startup.sh "$build" "${1:-9}" "${@:2}"
    ;;
press-to-voice)
    exec bench/press-to-voice.sh "$build/ui/guessnumber" "${2:-30}"
    ;;
*)
    echo "usage: $0 log [presses] | log-a11y [presses] | startup [runs] | press-to-voice [presses]" >&2
    exit 2
    ;;
esac
