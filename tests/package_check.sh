#!/usr/bin/env bash
# Checks Velmora as a desktop package: its menu entry and AppStream file
# validate, the .deb puts the program, the entry and the icons where the
# entry says they are, and Debian's lintian finds no error and no warning
# in it. Velmora is packaged as a game: the program in /usr/games, its
# manual page in section 6.
set -euo pipefail
source_dir=$1
build_dir=$2
app_id=org.example.Velmora

for tool in desktop-file-validate appstreamcli cpack dpkg-deb lintian readelf; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install desktop-file-utils appstream dpkg-dev lintian binutils)"
        exit 77
    fi
done

desktop-file-validate "$source_dir/packaging/$app_id.desktop"
appstreamcli validate --no-net "$source_dir/packaging/$app_id.metainfo.xml"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build_dir" && cpack -G DEB -B "$work/out" >/dev/null)
deb=$(ls "$work"/out/velmora_*.deb)
dpkg-deb -x "$deb" "$work/root"
root=$work/root

entry=$root/usr/share/applications/$app_id.desktop
test -f "$entry" || { echo "FAIL: no menu entry in the package"; exit 1; }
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
test -f "$root/usr/share/metainfo/$app_id.metainfo.xml" || { echo "FAIL: no metainfo"; exit 1; }

depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
    *libqt6widgets6*) ;;
    *) echo "FAIL: the package does not depend on Qt Widgets: $depends"; exit 1 ;;
esac

# The changelog's latest entry is the version being packaged.
version=$(dpkg-deb -f "$deb" Version)
changelog_version=$(gzip -dc "$root/usr/share/doc/velmora/changelog.gz" | sed -n '1s/^velmora (\([^)]*\)).*/\1/p')
test "$changelog_version" = "$version" || { echo "FAIL: the changelog's latest entry is '$changelog_version', the package $version"; exit 1; }

# The program is stripped and hardened as Debian builds programs:
# position-independent, its relocations read-only and bound at start.
readelf -S "$program" | grep -q '\.debug_' && { echo "FAIL: the packaged program carries debugging information"; exit 1; }
readelf -h "$program" | grep -q 'Type: *DYN' || { echo "FAIL: the packaged program is not position-independent"; exit 1; }
readelf -l "$program" | grep -q GNU_RELRO || { echo "FAIL: the packaged program has no read-only relocations"; exit 1; }
readelf -d "$program" | grep -Eq 'BIND_NOW|FLAGS.*\bNOW\b' || { echo "FAIL: the packaged program is not bound at start"; exit 1; }

# Debian's own checker: any error or warning fails. Informational tags
# are printed but allowed. --allow-root only quiets lintian's note when
# the tests run as root.
if ! lintian --allow-root --fail-on error,warning --display-info "$deb"; then
    echo "FAIL: lintian finds errors or warnings in $(basename "$deb")"
    exit 1
fi

# The installed program starts: still running after two seconds.
status=0
QT_QPA_PLATFORM=offscreen timeout 2 "$program" >/dev/null 2>&1 || status=$?
test "$status" = 124 || { echo "FAIL: the installed program ended with status $status"; exit 1; }

echo "package ok: $(basename "$deb")"
