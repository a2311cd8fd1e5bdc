#!/usr/bin/env bash
# Sets up what is missing, builds Velmora and runs every test: the Qt
# Test programs, the desktops, the Debian package (built, checked with
# lintian, installed and tested, built once more for the same bytes), the
# benchmarks' smoke runs, the same suite again under the sanitizers, and
# the fuzzers.
#
# Most of the time goes into four builds of the same sources (this one,
# the sanitizer build and the package's two) and into tests that wait on
# a desktop, so they overlap: the package's builds and checks start as
# soon as their tools are installed, beside the ordinary build; the
# sanitizer build and its suite run beside the ordinary suite. Each test
# waits for what it checks, so a busy machine only makes the run longer.
# The reports follow one another: the ordinary suite, the sanitizer suite
# and the fuzzers, the package.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one step and says how long it took; its status is the step's.
step() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "-- $*: $((SECONDS - start)) s"
    return "$status"
}

# The Debian package's builds and checks, once the test packages are in.
package_tests() {
    until [ -s build/setup.status ]; do sleep 1; done
    [ "$(cat build/setup.status)" = 0 ] || { echo "the test packages are not installed"; return 1; }
    ctest --test-dir build --output-on-failure -j"$(nproc)" -L '^package$'
}

# A step that fails ends the run; what still runs beside it ends with it.
trap 'kill $(jobs -p) 2>/dev/null || true' EXIT

# What the build needs first; the rest of the test run's packages are
# installed while it compiles.
step env VELMORA_SETUP=test-build bash scripts/setup.sh
mkdir -p build
rm -f build/setup.status
{
    status=0
    VELMORA_SETUP=test bash scripts/setup.sh || status=$?
    echo "$status" >build/setup.status
} >build/setup.log 2>&1 &
setup=$!
bash scripts/build.sh --configure-only
step package_tests >build/package.log 2>&1 &
package=$!
step cmake --build build
wait "$setup"
cat build/setup.log
if [ "$(cat build/setup.status)" != 0 ]; then
    wait "$package" || true
    exit 1
fi

# The sanitizer build, then the whole suite again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer with a short run of each
# fuzzer of that build beside it.
sanitizer_tests() {
    step bash scripts/sanitize.sh build || return
    step bash scripts/fuzz.sh >build/fuzz.log 2>&1 &
    local fuzz=$! status=0
    step bash scripts/sanitize.sh test || status=$?
    wait "$fuzz" || status=1
    cat build/fuzz.log
    return "$status"
}
sanitizer_tests >build/sanitize.log 2>&1 &
sanitize=$!
status=0
# Most of the suite is the desktops, which wait on their window managers
# and compositors far more than they compute: twice as many tests at once
# as there are cores, as in the sanitizer suite.
step ctest --test-dir build --output-on-failure -j"$((2 * $(nproc)))" -LE '^package$' || status=$?
sanitize_status=0
wait "$sanitize" || sanitize_status=$?
echo "== The suite under the sanitizers (build-asan/) and the fuzzers:"
cat build/sanitize.log
package_status=0
wait "$package" || package_status=$?
echo "== The Debian package:"
cat build/package.log
((status == 0 && sanitize_status == 0 && package_status == 0))
