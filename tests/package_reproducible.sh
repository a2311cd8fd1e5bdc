#!/usr/bin/env bash
# Two more builds of the source package package_build.sh made in
# PACKAGE_DIR must give the same bytes as each other and as that first
# build. reprotest builds twice: once as a reference, once with the build's
# surroundings changed - another folder, a clock months ahead, another
# umask, time zone, locale, home, host and domain name, number of CPUs,
# kernel version reported, address-space layout, environment and the
# order in which the file system lists directories. Both skip the unit
# tests (DEB_BUILD_OPTIONS=nocheck): they ran in the first build, and
# leaving them out must not change the packages either.
#
#   package_reproducible.sh PACKAGE_DIR
set -euo pipefail
package_dir=$(cd "$1" && pwd)

for tool in reprotest faketime disorderfs dpkg-source; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install reprotest faketime disorderfs dpkg-dev)"
        exit 77
    fi
done

dsc=$(ls "$package_dir"/velmora_*.dsc)
version=$(sed -n 's/^Version: //p' "$dsc")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-source -q -x "$dsc" "$work/velmora-$version" >/dev/null

# No user variation: it needs a second account and sudo. The packages
# record no builder's name (files are root's, Rules-Requires-Root: no).
start=$SECONDS
status=0
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
    reprotest --verbosity 1 --vary=-user_group --store-dir "$work/out" \
    "$work/velmora-$version" -- null >"$package_dir/reprotest.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
    tail -n 150 "$package_dir/reprotest.log"
    echo "FAIL: reprotest ended with status $status"
    exit 1
fi
grep -E 'variation|Reproduction' "$package_dir/reprotest.log" || true
echo "reprotest, two builds: $((SECONDS - start)) s"

# reprotest compares the two builds' packages byte for byte (diff -ru)
# and, finding no difference, keeps the experiment's only as a link to
# the reference's. The reference's are then held against the first
# build's by their hashes.
if [ "$(readlink "$work/out/experiment-1" 2>/dev/null)" != control ]; then
    tail -n 50 "$package_dir/reprotest.log"
    echo "FAIL: reprotest found the varied build different"
    exit 1
fi
failures=0
for deb in "$package_dir"/*.deb; do
    name=$(basename "$deb")
    first=$(sha256sum <"$deb" | cut -d' ' -f1)
    other=$(find "$work/out/control" -name "$name" -print -quit)
    if [ -z "$other" ]; then
        echo "FAIL: reprotest's builds made no $name"
        failures=$((failures + 1))
        continue
    fi
    again=$(sha256sum <"$other" | cut -d' ' -f1)
    echo "$first  $name, first build"
    echo "$again  $name, reprotest's reference and varied builds"
    [ "$again" = "$first" ] || { echo "FAIL: $name differs from the first build's"; failures=$((failures + 1)); }
done
if [ "$failures" -gt 0 ]; then
    exit 1
fi
echo "reproducible: every .deb the same in three builds"
