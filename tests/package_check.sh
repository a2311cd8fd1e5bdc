#!/usr/bin/env bash
# Checks the Debian packages package_build.sh made in PACKAGE_DIR: lintian
# finds no error and no warning in the upload (.changes: source and
# binaries); the source package holds no build trees; the .deb files
# Velmora as a game - the program in /usr/games, its manual page in
# section 6, the package in the section games - with a valid menu entry
# and AppStream file, the icons the entry names, its dependencies, the
# program stripped and hardened; the program starts. Then, as root, the
# .deb is installed with apt-get and put through its own installed-package
# test (debian/tests) by autopkgtest, and removed again if it was not
# installed before.
#
#   package_check.sh PACKAGE_DIR
set -euo pipefail
package_dir=$(cd "$1" && pwd)
app_id=org.example.Velmora

for tool in desktop-file-validate appstreamcli dpkg-deb dpkg-source lintian readelf autopkgtest; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install desktop-file-utils appstream dpkg-dev lintian binutils autopkgtest)"
        exit 77
    fi
done

arch=$(dpkg --print-architecture)
changes=$(ls "$package_dir"/velmora_*_"$arch".changes)
dsc=$(ls "$package_dir"/velmora_*.dsc)
deb=$(ls "$package_dir"/velmora_*_"$arch".deb)
version=$(dpkg-deb -f "$deb" Version)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Debian's own checker, on everything the upload holds: any error or
# warning fails. Informational tags are printed but allowed. --allow-root
# only quiets lintian's note when the tests run as root.
if ! lintian --allow-root --fail-on error,warning --display-info "$changes"; then
    echo "FAIL: lintian finds errors or warnings in $(basename "$changes")"
    exit 1
fi
echo "lintian: no error, no warning in $(basename "$changes")"

# debian/source/options keeps a developer's build trees and version
# control out of a source package made in a working checkout: made again
# from a tree that has them, the source package must not hold them.
mkdir "$work/probe"
dpkg-source -q -x "$dsc" "$work/probe/velmora-$version" >/dev/null
mkdir -p "$work/probe/velmora-$version"/{build,build-asan,.git}
touch "$work/probe/velmora-$version"/{build/CMakeCache.txt,build-asan/CMakeCache.txt,.git/HEAD}
(cd "$work/probe" && dpkg-source -b "velmora-$version" >/dev/null)
swept=$(tar -tf "$work/probe/velmora_$version.tar.xz" | grep -E "^velmora-[^/]*/(build|build-asan|\.git)(/|$)" || true)
[ -z "$swept" ] || { echo "FAIL: the source package sweeps in: $swept"; exit 1; }

dpkg-deb -x "$deb" "$work/root"
root=$work/root
entry=$root/usr/share/applications/$app_id.desktop
test -f "$entry" || { echo "FAIL: no menu entry in the package"; exit 1; }
desktop-file-validate "$entry"
test -f "$root/usr/share/metainfo/$app_id.metainfo.xml" || { echo "FAIL: no metainfo"; exit 1; }
appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"

exec_name=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
icon_name=$(sed -n 's/^Icon=//p' "$entry")
program=$root/usr/games/$exec_name
test -x "$program" || { echo "FAIL: Exec=$exec_name is not in /usr/games"; exit 1; }
grep -qx 'Categories=Game;' "$entry" || { echo "FAIL: the menu entry does not list Velmora among the games"; exit 1; }
test "$(dpkg-deb -f "$deb" Section)" = games || { echo "FAIL: the package is not in the section games"; exit 1; }
test -f "$root/usr/share/man/man6/$exec_name.6.gz" || { echo "FAIL: no manual page in section 6"; exit 1; }
for size in 16x16 32x32; do
    icon=$root/usr/share/icons/hicolor/$size/apps/$icon_name.png
    test -f "$icon" || { echo "FAIL: no $size icon named $icon_name"; exit 1; }
    file_size=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print ($1*16777216+$2*65536+$3*256+$4) "x" ($5*16777216+$6*65536+$7*256+$8)}')
    test "$file_size" = "$size" || { echo "FAIL: $size icon is $file_size"; exit 1; }
done
test -f "$root/usr/share/icons/hicolor/scalable/apps/$icon_name.svg" || { echo "FAIL: no scalable icon"; exit 1; }
test -f "$root/usr/share/doc/velmora/copyright" || { echo "FAIL: no copyright file"; exit 1; }

# What the program needs at run time: Qt (found by dpkg-shlibdeps), the
# font that stands in for Tahoma, libsodium (which the program loads when
# it first draws, so debian/rules names the package that holds it), and
# Qt's Wayland platform recommended.
depends=$(dpkg-deb -f "$deb" Depends)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
sodium_package=$(dpkg-query -S "$(readlink -f "/usr/lib/$multiarch/libsodium.so")" | cut -d: -f1)
for needed in libqt6widgets6 fonts-liberation2 "$sodium_package"; do
    case ", $depends" in
        *", $needed"[\ ,]*|*", $needed") ;;
        *) echo "FAIL: the package does not depend on $needed: $depends"; exit 1 ;;
    esac
done
test "$(dpkg-deb -f "$deb" Recommends)" = qt6-wayland || { echo "FAIL: the package does not recommend qt6-wayland"; exit 1; }
# The program uses Qt's platform interface, whose ABI Qt keeps only within
# one release: the package depends on the very Qt it was built with,
# through the virtual package Debian's Qt core library provides for it.
qt_abi=$(dpkg-query -W -f='${Provides}' "libqt6core6:$arch" | tr ',' '\n' | grep -o 'qt6-base[a-z-]*abi (= [^)]*)' || true)
test -n "$qt_abi" || { echo "FAIL: the installed Qt core library provides no qt6-base ABI package"; exit 1; }
case ", $depends," in
    *", $qt_abi,"*) ;;
    *) echo "FAIL: the package does not depend on $qt_abi: $depends"; exit 1 ;;
esac

# The changelog's latest entry is the version being packaged.
changelog_version=$(gzip -dc "$root/usr/share/doc/velmora/changelog.gz" | sed -n '1s/^velmora (\([^)]*\)).*/\1/p')
test "$changelog_version" = "$version" || { echo "FAIL: the changelog's latest entry is '$changelog_version', the package $version"; exit 1; }

# The program is stripped and hardened as Debian builds programs:
# position-independent, its relocations read-only and bound at start, its
# stack guarded.
# (readelf's output is read whole first: grep -q stopping early would
# leave readelf writing into a closed pipe, which pipefail counts.)
sections=$(readelf -S -W "$program")
header=$(readelf -h "$program")
segments=$(readelf -l -W "$program")
dynamic=$(readelf -d -W "$program")
symbols=$(readelf --dyn-syms -W "$program")
grep -q '\.debug_' <<<"$sections" && { echo "FAIL: the packaged program carries debugging information"; exit 1; }
grep -q 'Type: *DYN' <<<"$header" || { echo "FAIL: the packaged program is not position-independent"; exit 1; }
grep -q GNU_RELRO <<<"$segments" || { echo "FAIL: the packaged program has no read-only relocations"; exit 1; }
grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' <<<"$dynamic" || { echo "FAIL: the packaged program is not bound at start"; exit 1; }
grep -q ' __stack_chk_fail@' <<<"$symbols" || { echo "FAIL: the packaged program has no stack protector"; exit 1; }

# The packaged program starts: still running after two seconds.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$program" >/dev/null 2>&1 || status=$?
test "$status" = 124 || { echo "FAIL: the packaged program ended with status $status"; exit 1; }
echo "package contents ok: $(basename "$deb")"

# Installed as the README installs it, then tested as installed.
if [ "$(id -u)" -ne 0 ]; then
    echo "SKIP: installing the package and its installed-package test need root"
    exit 77
fi
installed_before=no
dpkg-query -W -f='${Status}\n' velmora 2>/dev/null | grep -q '^install ok installed$' && installed_before=yes
if ! DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" >"$work/install.log" 2>&1; then
    cat "$work/install.log"
    echo "FAIL: apt-get cannot install $(basename "$deb")"
    exit 1
fi
test "$(dpkg-query -W -f='${Version}' velmora)" = "$version" || { echo "FAIL: apt-get did not install velmora $version"; exit 1; }

# autopkgtest unpacks the source package of the upload, installs its
# binaries and runs debian/tests on this machine (null).
start=$SECONDS
status=0
autopkgtest --output-dir "$work/autopkgtest" "$changes" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
    cat "$work/autopkgtest.log"
    echo "FAIL: autopkgtest ended with status $status"
    exit 1
fi
cat "$work/autopkgtest/summary" "$work/autopkgtest/play-column-stdout"
echo "autopkgtest: $((SECONDS - start)) s"

if [ "$installed_before" = no ]; then
    DEBIAN_FRONTEND=noninteractive apt-get remove -y velmora >"$work/remove.log" 2>&1 \
        || { cat "$work/remove.log"; echo "FAIL: apt-get cannot remove velmora"; exit 1; }
    test ! -e /usr/games/velmora || { echo "FAIL: /usr/games/velmora is left after removal"; exit 1; }
fi
echo "package ok: $(basename "$changes")"
