#!/usr/bin/env bash
# One entry point for players and developers on Debian 12 and Debian 13:
#   ./build.sh play      install what is missing, build, start the game
#   ./build.sh test      the quick check after every change: install what is
#                        missing, build and run the tests in the players' locale
#                        (build/), then under AddressSanitizer and
#                        UndefinedBehaviorSanitizer (build-asan/)
#   ./build.sh package   the Debian package, built without running the tests,
#                        in build-deb/
#   ./build.sh ci        everything CI proves: the quick check, then the package
#                        built with its tests, lintian, blhc, its hardening, a
#                        second build compared with it, autopkgtest, and the
#                        package built, tested and autopkgtested in a fresh
#                        Debian 13 root (sbuild); in build-ci/
# The folders are build/, build-asan/ and so on, or $BUILD_DIR, $BUILD_DIR-asan
# ... when BUILD_DIR is set (relative to this folder, or absolute). JOBS sets the
# number of compilers run at once (default: the number of processors).
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-}
case "$mode" in
  play|test|package|ci) ;;
  *) echo "usage: $0 play|test|package|ci" >&2; exit 2 ;;
esac

# The players' locale: the tests run in it.
players_locale=zh_TW.UTF-8
jobs=${JOBS:-$(nproc)}
build=${BUILD_DIR:-build}
. /etc/os-release

sudo=""
[ "$(id -u)" = 0 ] || sudo=sudo

# Says what a stage took, for the CI log.
stage() {
  local name=$1 start=$SECONDS
  shift
  echo "=== $name"
  "$@"
  echo "=== $name: passed in $((SECONDS - start)) s"
}

# ---------------------------------------------------------------- packages --

# The first alternative of each of the package's own Depends and Recommends in
# debian/control, but the substitution variables that the build fills in: what
# the built program needs to run, beside its libraries.
runtime_packages() {
  awk '/^Package: guessnumber$/ { p = 1; next }
       p && /^[A-Z][^:]*:/ { f = ($1 == "Depends:" || $1 == "Recommends:") }
       p && f && /^ / { print }
       /^$/ { p = 0 }' debian/control |
    tr ',' '\n' | sed 's/^ *//; s/ *|.*//; s/[( ].*//' | grep -v '^\${' | grep . || true
}

missing_packages() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}\n' "$p" 2>/dev/null | grep -q '^install ok installed$' ||
      echo "$p"
  done
}

# Installs the package's build dependencies (with the test suite's unless
# "nocheck" is given) and the named packages, whatever is missing of them.
apt_updated=no
install_missing() {
  local profile=$1
  shift
  local apt=(env DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=900)
  local build_dep_args=(-y --no-install-recommends)
  [ "$profile" = nocheck ] && build_dep_args+=(-P nocheck)
  local extra
  extra=$(missing_packages dpkg-dev "$@")
  if [ -z "$extra" ] && dpkg-checkbuilddeps ${profile:+-P "$profile"} 2>/dev/null; then
    return
  fi
  if [ $apt_updated = no ]; then
    "${apt[@]}" update
    apt_updated=yes
  fi
  # shellcheck disable=SC2086  # one package name a line
  [ -z "$extra" ] || "${apt[@]}" install -y --no-install-recommends $extra
  "${apt[@]}" build-dep "${build_dep_args[@]}" ./
}

# --------------------------------------------------------------- the tests --

# Debian's locales package generates a locale when /etc/locale.gen lists it.
generate_locale() {
  local name=$1
  if ! locale -a | grep -ix "${name%.UTF-8}\.utf-\?8" >/dev/null; then
    echo "Generating the locale $name"
    if grep -q "^# *$name UTF-8" /etc/locale.gen; then
      $sudo sed -i "s/^# *\($name UTF-8\)/\1/" /etc/locale.gen
    else
      echo "$name UTF-8" | $sudo tee -a /etc/locale.gen >/dev/null
    fi
    $sudo locale-gen
  fi
}

# Runs a command in a locale. (Set in this shell rather than for each command,
# the locale would not load when generated just above: glibc keeps a process's
# first look at the locale archive.)
in_locale() {
  local name=$1
  shift
  env -u LANGUAGE LC_ALL="$name" LANG="$name" "$@"
}

quick_test() {
  generate_locale "$players_locale"
  if in_locale "$players_locale" locale 2>&1 >/dev/null | grep . >&2; then
    echo "The players' locale $players_locale cannot be set" >&2
    exit 1
  fi
  # The suite in the players' locale.
  cmake --preset default -B "$build"
  cmake --build "$build" --parallel "$jobs"
  in_locale "$players_locale" ctest --test-dir "$build" --no-tests=error \
    --output-on-failure --timeout 300
  # The suite once more, built with AddressSanitizer and UndefinedBehaviorSanitizer
  # in a folder of its own; any finding, a leak included, fails the run. (For full
  # stacks through Qt in a leak report, rerun with fast_unwind_on_malloc=0 added.)
  # This pass runs in the C locale's UTF-8 form, with a umask that lets the group
  # write.
  (
    umask 002
    export ASAN_OPTIONS=detect_leaks=1
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    in_locale C.UTF-8 cmake --preset sanitizer -B "$build-asan"
    in_locale C.UTF-8 cmake --build "$build-asan" --parallel "$jobs"
    in_locale C.UTF-8 ctest --test-dir "$build-asan" --no-tests=error \
      --output-on-failure --timeout 600
  )
}

# ------------------------------------------------------------ the package --

# Copies the tree as the checkout has it (uncommitted changes included, build
# folders not) to <folder>/guessnumber-<version>/ and builds the package there
# with dpkg-buildpackage, given the rest of the arguments, run through the
# command in build_with when set; the log goes to <folder>/build.log.
# dpkg-buildpackage writes its results beside the tree it builds: a copy keeps
# them, and the build, out of the checkout.
build_with=()
package_build() {
  local out=$1
  shift
  local version tree
  version=$(dpkg-parsechangelog -S Version)
  rm -rf "$out"
  tree=$out/guessnumber-$version
  mkdir -p "$tree"
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
      tar --null --files-from=- --ignore-failed-read --create --file=- |
      tar -C "$tree" -x
  else
    tar --create --file=- --exclude='./build*' . | tar -C "$tree" -x
  fi
  (cd "$tree" && ${build_with[@]+"${build_with[@]}"} dpkg-buildpackage -us -uc \
     --jobs-try="$jobs" "$@") 2>&1 | tee "$out/build.log"
  [ "${PIPESTATUS[0]}" = 0 ]
  rm -rf "$tree"
}

# -------------------------------------------------------------------- play --

if [ "$mode" = play ]; then
  # What building the program needs, and what it runs with.
  # shellcheck disable=SC2046
  install_missing nocheck $(runtime_packages)
  cmake --preset program -B "$build"
  cmake --build "$build" --parallel "$jobs"
  exec "$build/ui/guessnumber"
fi

if [ "$mode" = package ]; then
  install_missing nocheck
  DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}" package_build "$build-deb" -b
  ls "$build-deb"/*.deb
  exit 0
fi

if [ "$mode" = test ]; then
  install_missing ""
  quick_test
  exit 0
fi

# ---------------------------------------------------------------------- ci --
#
# Every check is Debian's own tool; what this part writes by hand is only the
# order of the calls, the cache of downloaded packages, and the second build
# that the reproducibility check compares with the first: reprotest would
# build twice more on top of the package build that the other checks use.

ci=$build-ci
rm -rf "$ci"
mkdir -p "$ci"
ci=$(cd "$ci" && pwd)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/guessnumber
scratch=$(mktemp -d "${TMPDIR:-/tmp}/guessnumber-ci.XXXXXX")
trap '$sudo rm -rf "$scratch"' EXIT

# The Debian 13 build runs from Debian 12 (on Debian 13 the package build is
# already one).
debian13_build=no
[ "${VERSION_ID:-}" = 12 ] && debian13_build=yes

ci_packages=(lintian blhc devscripts diffoscope-minimal faketime autopkgtest
             mmdebstrap uidmap)
[ $debian13_build = no ] || ci_packages+=(sbuild)
install_missing "" "${ci_packages[@]}"
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)

# sbuild and autopkgtest make their roots in a user namespace, which maps the
# root's users onto a range of subordinate ids of the caller's.
if ! grep -q "^$(id -un):" /etc/subuid 2>/dev/null ||
   ! grep -q "^$(id -un):" /etc/subgid 2>/dev/null; then
  first=$(cat /etc/subuid /etc/subgid 2>/dev/null |
          awk -F: '{ end = $2 + $3; if (end > max) max = end }
                   END { print (max > 100000 ? max : 100000) }')
  echo "Giving $(id -un) the subordinate ids $first-$((first + 65535))"
  $sudo usermod --add-subuids "$first-$((first + 65535))" \
                --add-subgids "$first-$((first + 65535))" "$(id -un)"
fi

# The packages downloaded for the roots of a release are kept between runs in
# a cache of its own; apt checks each against the archive's current index, so
# an outdated one is never installed.
package_cache() {
  local dir=$cache_root/debian$1-packages
  mkdir -p "$dir"
  echo "$dir"
}

# Makes a fresh root of a Debian release, as sbuild and autopkgtest take it: a
# tarball with what building a package needs. mmdebstrap is given the whole
# cache, and hands it back without the packages that the archive no longer
# has.
make_root() {
  local codename=$1 version=$2 tarball=$3
  local cache kept=$scratch/kept-$codename attempt
  cache=$(package_cache "$version")
  for attempt in 1 2 3; do
    rm -rf "$kept"
    mkdir -p "$kept"
    if $sudo mmdebstrap --variant=buildd --aptopt='Acquire::Retries "5"' \
         --setup-hook='mkdir -p "$1/var/cache/apt/archives"' \
         --setup-hook="sync-in '$cache' /var/cache/apt/archives" \
         --customize-hook='chroot "$1" apt-get autoclean -q' \
         --customize-hook="sync-out /var/cache/apt/archives '$kept'" \
         "$codename" "$tarball"; then
      $sudo rm -rf "$kept/partial" "$kept/lock" "$cache"
      $sudo mv "$kept" "$cache"
      return
    fi
    [ $attempt = 3 ] || { echo "mmdebstrap failed; trying again in 30 s" >&2; sleep 30; }
  done
  echo "FAILED to make a Debian $version root with mmdebstrap, three times (see its" >&2
  echo "messages above: most often the Debian mirror could not be reached)." >&2
  return 1
}

# The package built, and its test suite run, as a developer builds it: in the C
# locale's UTF-8 form, time zone UTC, umask 022, source and binary packages.
first_build() {
  (umask 022; build_with=(env -u LANGUAGE LC_ALL=C.UTF-8 LANG=C.UTF-8 TZ=UTC)
   package_build "$ci/first")
}

# lintian, pedantic, with its informational and experimental tags, says
# nothing. (Should a tag ever have to be accepted, it goes into
# debian/*lintian-overrides with its reason.)
run_lintian() {
  local out options=()
  # Debian 12's lintian knows the policy up to 4.6.2; the package follows the
  # current one, which Debian 13's lintian knows. (An override in the package
  # would be an unused one there.)
  [ "${VERSION_ID:-}" != 12 ] || options+=(--suppress-tags newer-standards-version)
  out=$(lintian --pedantic --display-info --display-experimental "${options[@]}" \
          --fail-on error,warning,info,pedantic,experimental "$ci"/first/*.changes) || {
    echo "$out"; return 1; }
  [ -z "$out" ] || { echo "$out"; return 1; }
}

# blhc: every compiler and linker call in the build log has Debian's flags,
# -D_FORTIFY_SOURCE and -z now included. (Not its PIE check: Debian's compiler
# makes position-independent programs without being asked, which
# hardening-check sees in the program.)
run_blhc() {
  blhc --bindnow "$ci/first/build.log"
}

# The packaged program hardened (position-independent, stack protector, RELRO,
# bind now) and without a search path for libraries. Two of hardening-check's
# checks cannot pass for this program, and are ignored:
#  - fortify: its fortifiable calls (memcpy, memmove, memset) all copy sizes
#    known only at run time, which no _FORTIFY_SOURCE check replaces; blhc has
#    seen -D_FORTIFY_SOURCE on every compile;
#  - control-flow protection: Debian 13's flags compile with -fcf-protection,
#    but the program is marked protected only if every object linked into it
#    is, and glibc's start files (crti.o, crtn.o) carry no such mark.
check_hardening() {
  local deb=$1 extracted program
  extracted=$(mktemp -d "$scratch/extracted.XXXXXX")
  dpkg-deb --extract "$deb" "$extracted"
  program=$extracted/usr/games/guessnumber
  hardening-check --nofortify --nocfprotection "$program"
  if readelf --dynamic --wide "$program" | grep -E '\((RUNPATH|RPATH)\)'; then
    echo "the program carries a library search path" >&2
    return 1
  fi
}

# A second build under another time (a year on), time zone, locale, umask and
# build path, without its test suite (which must not change the package), gives
# the same packages, byte for byte.
second_build() {
  generate_locale "$players_locale"
  (
    umask 002
    build_with=(env -u LANGUAGE LC_ALL="$players_locale" LANG="$players_locale"
                TZ=Pacific/Kiritimati DEB_BUILD_OPTIONS="nocheck ${DEB_BUILD_OPTIONS:-}"
                FAKETIME_DONT_FAKE_MONOTONIC=1 faketime -f +398d)
    package_build "$ci/second/a/longer/build/path" -b
  )
  local deb other different=no
  for deb in "$ci"/first/*.deb; do
    other=$ci/second/a/longer/build/path/$(basename "$deb")
    if cmp "$deb" "$other"; then
      echo "the same: $(basename "$deb")"
    else
      diffoscope --text - "$deb" "$other" || true
      different=yes
    fi
  done
  [ $different = no ]
}

# autopkgtest on a package in a fresh root of a release, made by mmdebstrap,
# entered by autopkgtest-virt-unshare: it runs as root on a CI machine without
# a virtual machine, and the root holds only what the package and its tests
# depend on. (--apt-upgrade: the root comes without apt's lists.)
#   autopkgtest_in <codename> <version> <tarball> <results folder> <.dsc/.changes ...>
autopkgtest_in() {
  local codename=$1 version=$2 tarball=$3 results=$4 cache
  shift 4
  cache=$(package_cache "$version")
  autopkgtest --apt-upgrade --output-dir "$results" "$@" -- \
    unshare --release "$codename" --tarball "$tarball" \
    --bind "$cache" /var/cache/apt/archives
}

run_autopkgtest() {
  local tarball=$scratch/$VERSION_CODENAME.tar
  make_root "$VERSION_CODENAME" "$VERSION_ID" "$tarball"
  autopkgtest_in "$VERSION_CODENAME" "$VERSION_ID" "$tarball" "$ci/autopkgtest" \
    "$ci"/first/*.changes
}

# Debian 13: sbuild builds the source package in a fresh Debian 13 root and
# runs its test suite there, then autopkgtest tests the package in another.
# The cached packages go into sbuild's root before it installs anything, and
# come back out, new ones included, once it is done.
debian13() {
  local tarball=$scratch/trixie.tar cache status=0
  make_root trixie 13 "$tarball"
  cache=$(package_cache 13)
  local into="tar -C '$cache' -c . | %SBUILD_CHROOT_EXEC tar -C /var/cache/apt/archives -x"
  local out="%SBUILD_CHROOT_EXEC tar -C /var/cache/apt/archives -c --exclude=./partial --exclude=./lock . | tar -C '$cache' -x"
  mkdir -p "$ci/debian13"
  # sbuild has apt delete what it downloaded unless told to keep it.
  printf '$apt_keep_downloaded_packages = 1;\n1;\n' > "$scratch/sbuild.conf"
  echo "sbuild writes its log to $ci/debian13/guessnumber_${version}_$arch.build"
  SBUILD_CONFIG=$scratch/sbuild.conf DEB_BUILD_OPTIONS="parallel=$jobs" sbuild --chroot-mode=unshare --chroot="$tarball" \
    --dist=trixie --build-dir="$ci/debian13" --no-run-lintian --no-run-piuparts \
    --no-run-autopkgtest --pre-build-commands="$into" --post-build-commands="$out" \
    --post-build-failed-commands="$out" "$ci"/first/guessnumber_*.dsc </dev/null || status=$?
  if [ $status != 0 ]; then
    echo "sbuild FAILED (exit status $status); the end of its log:" >&2
    tail -n 80 "$ci/debian13/guessnumber_${version}_$arch.build" >&2
    return $status
  fi
  grep -E '^(100% tests passed|[0-9]+% tests passed)|Total Test time' \
    "$ci/debian13/guessnumber_${version}_$arch.build" || true
  autopkgtest_in trixie 13 "$tarball" "$ci/debian13/autopkgtest" \
    "$ci"/first/guessnumber_*.dsc "$ci/debian13/guessnumber_${version}_$arch.changes"
}

all_start=$SECONDS
stage "quick test" quick_test
stage "package build" first_build
stage lintian run_lintian
stage blhc run_blhc
stage hardening check_hardening "$ci/first/guessnumber_${version}_$arch.deb"
stage reproducibility second_build
stage "autopkgtest on Debian $VERSION_ID" run_autopkgtest
if [ $debian13_build = yes ]; then
  stage "Debian 13: sbuild, then autopkgtest" debian13
  stage "hardening on Debian 13" check_hardening "$ci/debian13/guessnumber_${version}_$arch.deb"
fi
echo "=== every check passed in $((SECONDS - all_start)) s"
