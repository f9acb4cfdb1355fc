#!/usr/bin/env bash
# The benchmarks, on a release build of their own (build-release/):
#   bench/run.sh log       the cost of an OK press as the message log grows
#   bench/run.sh startup [runs] [name=program ...]
#                          start-up to the splash window and memory, against a bare
#                          Qt window, the GTK games installed on this machine and
#                          any other program named
# Needs what ./build.sh installs, and for start-up xvfb, x11-utils, libx11-dev and
# dbus (the GTK games it compares with: gnome-mastermind, gnome-2048, gnome-sudoku,
# gnome-tetravex, each left out when it is not installed).
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
build=build-release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --target guessnumber logbench barewindow mapwait >/dev/null

case "$mode" in
log)
    echo "$(date +%F), $(nproc) cores"
    QT_QPA_PLATFORM=offscreen "$build/bench/logbench" "${2:-40000}" 2>/dev/null
    ;;
startup)
    shift
    exec bench/startup.sh "$build" "${1:-9}" "${@:2}"
    ;;
*)
    echo "usage: $0 log [presses] | startup [runs]" >&2
    exit 2
    ;;
esac
