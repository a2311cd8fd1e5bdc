#!/usr/bin/env bash
# Builds Velmora's Debian source and binary packages from debian/, as the
# archive builds them: dpkg-buildpackage, unsigned, the unit tests running
# in the build (unless DEB_BUILD_OPTIONS says nocheck). The build starts
# from a copy of the project's own files - what git tracks, and new files
# it does not ignore - so a developer's build trees never reach the source
# package. The packages and the build's log land in PACKAGE_DIR, for
# package_check.sh and package_reproducible.sh; a failed build leaves its
# tree there too.
#
#   package_build.sh SOURCE_DIR PACKAGE_DIR
set -euo pipefail
source_dir=$(cd "$1" && pwd)
package_dir=$2

for tool in dpkg-buildpackage dpkg-parsechangelog dh; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install dpkg-dev debhelper)"
        exit 77
    fi
done

version=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Version)
rm -rf "$package_dir"
tree=$package_dir/velmora-$version
mkdir -p "$tree"

if git -C "$source_dir" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=()
    while IFS= read -r -d '' file; do
        # A tracked file deleted in the working tree is gone from the copy.
        if [ -e "$source_dir/$file" ] || [ -L "$source_dir/$file" ]; then
            files+=("$file")
        fi
    done < <(git -C "$source_dir" ls-files -z --cached --others --exclude-standard)
    tar -C "$source_dir" --no-recursion -cf - -- "${files[@]}" | tar -C "$tree" -xf -
else
    # Not a git checkout (an unpacked source package): everything but the
    # build trees that debian/source/options keeps out of the package.
    tar -C "$source_dir" --exclude-vcs --exclude=./build --exclude='./build-*' --exclude='./obj-*' -cf - . \
        | tar -C "$tree" -xf -
fi

# The compilers are reached through ccache, which hands back an object only
# for the same source, flags and compiler, so the packages are the same
# bytes either way (package_reproducible.sh holds them against a build
# without it). Every package build starts from a fresh tree; the cache is
# what makes a run after a small change compile little more than that
# change. In depend mode ccache learns a file's headers from the
# compiler's own dependency list instead of running the preprocessor over
# each file first, so a miss costs little more than the compile.
if command -v ccache >/dev/null && [ -d /usr/lib/ccache ]; then
    export PATH=/usr/lib/ccache:$PATH CCACHE_DEPEND=true
fi
start=$SECONDS
if ! (cd "$tree" && dpkg-buildpackage -us -uc -Jauto) >"$package_dir/build.log" 2>&1; then
    tail -n 150 "$package_dir/build.log"
    echo "FAIL: dpkg-buildpackage failed; the whole log is $package_dir/build.log"
    exit 1
fi
echo "dpkg-buildpackage -us -uc: $((SECONDS - start)) s (DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-})"
# What the unit tests in the package build said, if they ran.
grep -E '^(100% tests passed|[0-9]+% tests passed|The following tests)|Not Run|\*\*\*Failed' "$package_dir/build.log" || true
(cd "$package_dir" && ls -l -- *.dsc *.tar.* *.deb *.buildinfo *.changes)
# The checks start from the packages; the unpacked tree and its build go.
rm -rf "$tree"
