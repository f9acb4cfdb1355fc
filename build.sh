#!/usr/bin/env bash
# One entry point for players and developers on Debian 12 and Debian 13:
#   ./build.sh play   install what is missing, build, start the game
#   ./build.sh test   install what is missing, build, run every test: in build/,
#                     then under the sanitizers in the players' locale in
#                     build-asan/, then (on Debian 12) all of it once more in a
#                     fresh Debian 13 root
# The folders are build/ and build-asan/, or $BUILD_DIR and $BUILD_DIR-asan when
# BUILD_DIR is set (relative to this folder, or absolute).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  play|test) ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac

# The players' locale: one pass of the tests runs in it.
players_locale=zh_TW.UTF-8

. /etc/os-release
# What building and running the game needs: the tools, Qt, and the fonts and Qt's
# own Chinese texts the windows show.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-svg-dev libgl-dev
          fonts-arphic-uming fonts-liberation2 qt6-translations-l10n)
# What the tests need besides: GoogleTest, Qt's private headers (to switch Qt's
# accessibility on without a screen reader), Pillow (to redraw the pictures), the
# tools that check the installed tree and make and check the package, and the
# players' locale generated.
if [ "$mode" = test ]; then
  packages+=(libgtest-dev qt6-base-private-dev python3-pil
             desktop-file-utils appstream dpkg-dev file lintian locales)
  # The input-method tests (tests/inputmethod): X, IBus and fcitx5 with Zhuyin, xdotool, AT-SPI.
  packages+=(xvfb xdotool dbus at-spi2-core python3-gi gir1.2-atspi-2.0 ibus ibus-chewing fcitx5 fcitx5-chewing fcitx5-frontend-qt6)
fi
# The Debian 13 pass runs from any other release, in a root that mmdebstrap makes.
debian13_pass=no
if [ "$mode" = test ] && [ "${VERSION_ID:-}" != 13 ] && [ "${DEBIAN13_PASS:-1}" != 0 ]; then
  debian13_pass=yes
fi

sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

missing=()
wanted=("${packages[@]}")
[ $debian13_pass = no ] || wanted+=(mmdebstrap)
for p in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

# The builds are CMakePresets.json's, each in the folder given here.
build=${BUILD_DIR:-build}
if [ "$mode" = play ]; then
  cmake --preset program -B "$build"
  cmake --build "$build" --parallel
  exec "$build/ui/guessnumber"
fi
cmake --preset default -B "$build"
cmake --build "$build" --parallel

# Debian's locales package generates a locale when /etc/locale.gen lists it.
if ! locale -a | grep -ix 'zh_TW\.utf-\?8' >/dev/null; then
  echo "Generating the locale $players_locale"
  if grep -q "^# *$players_locale UTF-8" /etc/locale.gen; then
    $sudo sed -i "s/^# *\($players_locale UTF-8\)/\1/" /etc/locale.gen
  else
    echo "$players_locale UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen
fi

# Runs a command in the players' locale. (Set in this shell rather than for each
# command, the locale would not load when generated just above: glibc keeps a
# process's first look at the locale archive.)
in_players_locale() {
  env -u LANGUAGE LC_ALL=$players_locale LANG=$players_locale "$@"
}
if in_players_locale locale 2>&1 >/dev/null | grep . >&2; then
  echo "The players' locale $players_locale cannot be set" >&2
  exit 1
fi

ctest --test-dir "$build" --no-tests=error --output-on-failure --timeout 300

# The whole suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
# in a folder of its own; any finding, a leak included, fails the run. (For full
# stacks through Qt in a leak report, rerun with fast_unwind_on_malloc=0 added.)
# This pass runs in the players' locale, with a umask that lets the group write.
(
  umask 002
  export ASAN_OPTIONS=detect_leaks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  in_players_locale cmake --preset sanitizer -B "$build-asan"
  in_players_locale cmake --build "$build-asan" --parallel
  in_players_locale ctest --test-dir "$build-asan" --no-tests=error --output-on-failure --timeout 600
)

# Debian 13: this same command on a copy of this tree, in a fresh Debian 13 root
# that mmdebstrap makes with the packages above and throws away afterwards.
# Skipped on Debian 13 itself, and so inside that root; DEBIAN13_PASS=0 leaves
# it out by hand (say, without a network).
if [ $debian13_pass = no ]; then
  [ "${VERSION_ID:-}" = 13 ] || echo "Debian 13 pass left out (DEBIAN13_PASS=0)"
  exit 0
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/guessnumber-debian13.XXXXXX")
trap '$sudo rm -rf "$scratch"' EXIT
# The tree as the checkout has it, uncommitted changes included, build folders not.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read --create --file="$scratch/source.tar"
else
  tar --create --file="$scratch/source.tar" --exclude='./build*' .
fi

# Packages downloaded for the root are kept between runs on this machine: apt
# checks each against the archive's current index, so an outdated one is never
# installed; after each run the cache holds only what the archive still has.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/guessnumber/debian13-packages
mkdir -p "$cache" "$scratch/packages"

inner_env=(env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin
           HOME=/root LANG=C.UTF-8 CI="${CI:-}")
run_inside="cd /root/guessnumber && ./build.sh test"
status=$scratch/status
for attempt in 1 2 3; do
  echo "Debian 13 pass: making a fresh Debian 13 root (attempt $attempt of 3)"
  rm -f "$status"
  # The last hook runs the tests and records their exit status; so the root
  # could not be made when mmdebstrap fails without one.
  $sudo mmdebstrap --variant=apt --mode=root --skip=essential/unlink \
        --aptopt='Acquire::Retries "5"' \
        --include="$(IFS=,; echo "${packages[*]}")" \
        --setup-hook="mkdir -p \"\$1/var/cache/apt/archives\"" \
        --setup-hook="sync-in '$cache' /var/cache/apt/archives" \
        --customize-hook="chroot \"\$1\" apt-get autoclean -q" \
        --customize-hook="sync-out /var/cache/apt/archives '$scratch/packages'" \
        --customize-hook="mkdir -p \"\$1/root/guessnumber\" && tar -C \"\$1/root/guessnumber\" -xf '$scratch/source.tar'" \
        --customize-hook="chroot \"\$1\" ${inner_env[*]} bash -c '$run_inside'; echo \$? > '$status'" \
        trixie /dev/null || true
  [ -s "$status" ] && break
  if [ $attempt -lt 3 ]; then
    echo "Debian 13 pass: mmdebstrap could not make the root; trying again in 30 s" >&2
    sleep 30
  fi
done
if [ ! -s "$status" ]; then
  echo "Debian 13 pass: FAILED to make a Debian 13 root with mmdebstrap, three times (see its" >&2
  echo "messages above: most often the Debian mirror could not be reached). No test ran there." >&2
  exit 1
fi
if ls "$scratch/packages"/*.deb >/dev/null 2>&1; then
  $sudo rm -rf "$cache"
  $sudo mv "$scratch/packages" "$cache"
fi
rc=$(cat "$status")
if [ "$rc" != 0 ]; then
  echo "Debian 13 pass: the tests FAILED in the Debian 13 root (exit status $rc)" >&2
  exit "$rc"
fi
echo "Debian 13 pass: every test passed in the Debian 13 root"
