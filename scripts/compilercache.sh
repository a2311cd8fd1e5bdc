# Sourced by the scripts that build: every build the project makes (the
# ordinary one, the sanitizer build, the Debian package's builds) compiles
# through ccache into one cache, so a source file compiled once with the
# same flags is not compiled again, in this run or the next. Without ccache
# the builds compile as before.
#
# Sets compiler_cache, the CMake options that put ccache in front of the
# compilers, and exports CCACHE_DIR, so that a build whose home folder is
# changed on purpose (reprotest's) finds the same cache.
compiler_cache=()
if command -v ccache >/dev/null; then
    compiler_cache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    export CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}
fi
