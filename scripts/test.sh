#!/usr/bin/env bash
# Sets up what is missing, builds Velmora and runs every test: the Qt
# Test programs, the desktops, the Debian package (built, checked with
# lintian, installed and tested, built once more for the same bytes), the
# benchmarks' smoke runs, the same suite again under the sanitizers, and
# the fuzzers. Tests run side by side, as many as there are cores, and the
# sanitizer build beside them; each test waits for what it checks, so a
# busy machine only makes the run longer. Every build goes through one
# compiler cache (scripts/compilercache.sh), so a run after a small change
# compiles little more than that change.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one step and says how long it took; its status is the step's.
step() {
    local start=$SECONDS status=0
    "$@" || status=$?
    echo "-- $*: $((SECONDS - start)) s"
    return "$status"
}

# What the build needs first; the rest of the test run's packages are
# installed while it compiles.
step env VELMORA_SETUP=test-build bash scripts/setup.sh
mkdir -p build
VELMORA_SETUP=test bash scripts/setup.sh >build/setup.log 2>&1 &
setup=$!
step bash scripts/build.sh
if ! wait "$setup"; then
    cat build/setup.log
    exit 1
fi
cat build/setup.log

# The sanitizer build and the whole suite again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer run beside the ordinary
# suite: much of either is waiting on a desktop or a package tool. Its
# report follows the ordinary suite's.
step bash scripts/sanitize.sh >build/sanitize.log 2>&1 &
sanitize=$!
status=0
step ctest --test-dir build --output-on-failure -j"$(nproc)" || status=$?
sanitize_status=0
wait "$sanitize" || sanitize_status=$?
echo "== The suite under the sanitizers (build-asan/):"
cat build/sanitize.log
((status == 0 && sanitize_status == 0)) || exit 1
# A short run of each fuzzer of the sanitizer build.
step bash scripts/fuzz.sh
