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
