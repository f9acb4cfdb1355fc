#!/usr/bin/env bash
# One entry point for players and developers on Debian 12:
#   ./build.sh play   install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  play|test) ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ pkg-config
          qt6-base-dev qt6-base-private-dev qt6-svg-dev libgl-dev libgtest-dev
          fonts-arphic-uming fonts-liberation2 qt6-translations-l10n python3-pil
          desktop-file-utils appstream dpkg-dev file lintian)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=""
  [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

build=${BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja
cmake --build "$build" --parallel

if [ "$mode" = play ]; then
  exec "./$build/ui/guessnumber"
fi
ctest --test-dir "$build" --output-on-failure --timeout 300

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own; any finding, a leak included, fails the run. (For full
# stacks through Qt in a leak report, rerun with fast_unwind_on_malloc=0 added.)
sanitize="-fsanitize=address,undefined"
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
cmake -S . -B "$build-asan" -G Ninja \
      -DCMAKE_CXX_FLAGS="$sanitize -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
      -DCMAKE_EXE_LINKER_FLAGS="$sanitize"
cmake --build "$build-asan" --parallel
ctest --test-dir "$build-asan" --output-on-failure --timeout 600
