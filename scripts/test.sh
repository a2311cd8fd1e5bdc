#!/usr/bin/env bash
# Sets up what is missing, builds Velmora and runs every test: the Qt
# Test programs, the desktops, the Debian package (built, checked with
# lintian, installed and tested, built once more for the same bytes), the
# benchmarks' smoke runs. Tests run side by side, as many as there are
# cores; each waits for what it checks, so a busy machine only makes the
# run longer. Every build goes through one compiler cache
# (scripts/compilercache.sh), so a run after a small change compiles
# little more than that change.
set -euo pipefail
cd "$(dirname "$0")/.."

# Runs one step and says how long it took.
step() {
    local start=$SECONDS
    "$@"
    echo "-- $*: $((SECONDS - start)) s"
}

step env VELMORA_SETUP=test bash scripts/setup.sh
step bash scripts/build.sh
step ctest --test-dir build --output-on-failure -j"$(nproc)"
# The same suite, less the package checks, again under AddressSanitizer,
# LeakSanitizer and UndefinedBehaviorSanitizer, then a short run of each
# fuzzer.
step bash scripts/sanitize.sh
step bash scripts/fuzz.sh
