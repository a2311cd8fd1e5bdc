#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Velmora
# need, where they are missing. Extra package names may be given.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libbenchmark-dev
          fonts-liberation2 fonts-dejavu-core qt6-wayland "$@")
# The test run also listens as a screen reader (through Qt's private
# accessibility switch), checks the desktop files, builds the .deb and
# checks it with lintian, and drives the program in a real X server.
if [ "${VELMORA_SETUP:-run}" = test ]; then
    packages+=(qt6-base-private-dev desktop-file-utils appstream dpkg-dev lintian xvfb libx11-dev libxtst-dev)
    # The sanitizer build and the fuzzers (clang, its sanitizer and
    # libFuzzer runtimes), and the X client of the start-up bench.
    packages+=(clang libclang-rt-14-dev libxcb1-dev)
    # Real desktops: a window manager that ignores the hints, a Wayland
    # compositor, the tools that drive them, and a screen reader's view
    # over AT-SPI.
    packages+=(openbox weston xdotool wmctrl x11-utils dbus-x11 at-spi2-core python3-pyatspi)
    # The Debian package: what debian/control's Build-Depends names beyond
    # the above (libsodium-dev, debhelper) and build-essential, which
    # dpkg-buildpackage checks for; reprotest with the tools of its
    # variations (a faked clock, a file system listing directories in
    # another order); autopkgtest and what the installed-package test
    # needs beyond the above (a session bus).
    packages+=(build-essential debhelper libsodium-dev reprotest faketime disorderfs autopkgtest dbus-daemon)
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
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
