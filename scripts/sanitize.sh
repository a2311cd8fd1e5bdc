#!/usr/bin/env bash
# Builds Velmora and its tests with clang under AddressSanitizer (with
# LeakSanitizer) and UndefinedBehaviorSanitizer in build-asan/, with the
# libFuzzer targets beside them, and runs the whole test suite there. Any
# report stops the test that made it and fails the run. It is built a few
# files at a time (a unity build), with Qt's common headers precompiled and
# the line tables the reports' backtraces need.
#
#   sanitize.sh [build | test]     default both: build, then test
set -euo pipefail
cd "$(dirname "$0")/.."
what=${1:-all}

flags="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer -fsanitize=fuzzer-no-link"
cmake -S . -B build-asan -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_UNITY_BUILD=ON -DVELMORA_PRECOMPILED_HEADERS=ON \
    -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_C_FLAGS="$flags" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
    -DVELMORA_BUILD_BENCH=OFF -DVELMORA_BUILD_FUZZ=ON >/dev/null
if [ "$what" != test ]; then
    cmake --build build-asan
fi
[ "$what" = build ] && exit 0

# halt_on_error: the first report ends the process with a failure, so no
# report can scroll past unnoticed. Leaks are checked at every exit;
# tests/sanitizers/lsan.supp lists the only ones tolerated, inside system
# libraries.
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
# The Debian package is built from the sources, not from this build: its
# checks run once, in the ordinary build (scripts/test.sh). Most of this
# suite's time is the desktops, which wait on their window managers and
# compositors far more than they compute, so it runs twice as many tests
# at once as there are cores; each test waits for what it checks, however
# busy the machine.
ctest --test-dir build-asan --output-on-failure --label-exclude '^package$' -j"$((2 * $(nproc)))"
