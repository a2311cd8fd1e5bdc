#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora
# need, where they are missing. Extra package names may be given.
set -euo pipefail
cd "$(dirname "$0")/.."

# What the windows tell the desktop is said in its own terms: X11 through
# xcb, Wayland through the xdg-shell protocol on Qt's own toplevel, reached
# through Qt's platform headers. The draw's generator comes from libsodium;
# the program's start reads the font configuration through fontconfig.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-private-dev libbenchmark-dev
          libxcb1-dev libwayland-dev wayland-protocols libsodium-dev libfontconfig-dev
          fonts-liberation2 fonts-dejavu-core qt6-wayland "$@")
# The tests' build compiles against Xlib, XTest and the session
# management libraries (the X session test and its session manager), so
# those come before the build (VELMORA_SETUP=test-build); the rest of what
# the tests use may come while it compiles.
case ${VELMORA_SETUP:-run} in
test | test-build) packages+=(libx11-dev libxtst-dev libsm-dev libice-dev) ;;
esac
# The test run also listens as a screen reader (through Qt's private
# accessibility switch), checks the desktop files, builds the .deb and
# checks it with lintian, and drives the program in a real X server.
if [ "${VELMORA_SETUP:-run}" = test ]; then
    packages+=(desktop-file-utils appstream dpkg-dev lintian xvfb)
    # The sanitizer build and the fuzzers (clang, its sanitizer and
    # libFuzzer runtimes), and the X client of the start-up bench.
    packages+=(clang libclang-rt-14-dev)
    # Real desktops, driven by the pytest suite in tests/desktops, read and
    # driven through python-xlib (XTest) and psutil; each desktop's own
    # packages are in its record (tests/desktops/records/*.py, PACKAGES).
    packages+=(python3-pytest python3-pytest-timeout python3-xlib python3-psutil)
    for record in tests/desktops/records/[a-z]*.py; do
        read -ra listed <<<"$(sed -n "s/^PACKAGES = '\(.*\)'$/\1/p" "$record")"
        packages+=("${listed[@]}")
    done
    # The randomness battery that reads the draw's stream.
    packages+=(dieharder)
    # The Debian package: what debian/control's Build-Depends names beyond
    # the above (debhelper) and build-essential, which dpkg-buildpackage
    # checks for; reprotest with the tools of its variations (a faked
    # clock, a file system listing directories in another order);
    # autopkgtest; ccache, through which the package's first build compiles.
    packages+=(build-essential debhelper reprotest faketime disorderfs autopkgtest ccache)
fi

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}\n' "$package" 2>/dev/null | grep -q '^install ok installed$' \
        || missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

line="apt-get update && apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
    echo "Velmora needs packages that are not installed. Run as root:" >&2
    echo "  $line" >&2
    exit 1
fi
echo "Installing: ${missing[*]}"
apt-get update -qq
# dpkg unpacks without waiting for each file to reach the disk, as Debian's
# own container images do: a first install is quicker, and one cut short by
# a crash is simply run again.
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
    -o Dpkg::Options::=--force-unsafe-io "${missing[@]}" >/dev/null
