#!/usr/bin/env bash
# One more build of the source package package_build.sh made in
# PACKAGE_DIR must give the same bytes as that first build. reprotest
# takes the first build's packages as its reference and builds once more
# with the build's surroundings changed - another folder, a clock months
# ahead, another umask, time zone, locale, home, host and domain name,
# number of CPUs, kernel version reported, address-space layout,
# environment and the order in which the file system lists directories.
# That build skips the unit tests (DEB_BUILD_OPTIONS=nocheck): they ran in
# the first build, and leaving them out must not change the packages
# either. It compiles without the project's compiler cache, so every
# object file is made again under the changed surroundings.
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

# The reference as reprotest lays out a build's packages: beside the
# folder it copies the source into.
reference=$work/first-build
mkdir -p "$reference/source-root"
cp -a "$package_dir"/*.deb "$reference/"

# No user variation: it needs a second account and sudo. The packages
# record no builder's name (files are root's, Rules-Requires-Root: no).
start=$SECONDS
status=0
DEB_BUILD_OPTIONS="nocheck parallel=$(nproc)" \
    reprotest --verbosity 1 --vary=-user_group --store-dir "$work/out" --control-build "$reference" \
    "$work/velmora-$version" -- null >"$package_dir/reprotest.log" 2>&1 || status=$?
if [ "$status" != 0 ]; then
    tail -n 150 "$package_dir/reprotest.log"
    echo "FAIL: reprotest ended with status $status"
    exit 1
fi
grep -E 'variation|Reproduction' "$package_dir/reprotest.log" || true
echo "reprotest, one varied build: $((SECONDS - start)) s"

# reprotest compared the varied build's packages with the first build's
# byte for byte (diff -ru: a package missing on either side differs too)
# and, finding no difference, keeps the varied build's only as a link to
# the reference. Its hashes of the reference are printed.
if [ "$(readlink "$work/out/experiment-1" 2>/dev/null)" != "$(basename "$reference")" ]; then
    tail -n 50 "$package_dir/reprotest.log"
    echo "FAIL: reprotest found the varied build different from the first"
    exit 1
fi
(cd "$reference" && sha256sum -- *.deb)
echo "reproducible: every .deb the same in both builds"
