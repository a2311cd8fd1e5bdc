#!/usr/bin/env bash
# Runs each libFuzzer target of the sanitizer build (scripts/sanitize.sh
# builds them) for a bounded time, side by side, starting from the seeds
# checked in under tests/fuzz/corpus/. What a run discovers goes to a scratch folder,
# so the checked-in seeds stay as they are; a crash leaves its input in
# that folder and fails the run.
#
#   bash scripts/fuzz.sh [SECONDS]     default 30 seconds a target
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-30}
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$PWD/tests/sanitizers/lsan.supp:print_suppressions=0
scratch=$(mktemp -d)
status=0
targets=(sort getkeyvalue)
for target in "${targets[@]}"; do
    program=build-asan/tests/fuzz/fuzz_$target
    [ -x "$program" ] || { echo "fuzz.sh: $program is missing (bash scripts/sanitize.sh builds it)" >&2; exit 2; }
done
# The targets run side by side, each on one core.
pids=()
for target in "${targets[@]}"; do
    mkdir -p "$scratch/$target"
    echo "fuzz_$target: ${seconds}s from tests/fuzz/corpus/$target"
    build-asan/tests/fuzz/fuzz_$target -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$scratch/$target/" "$scratch/$target" "tests/fuzz/corpus/$target" \
        >"$scratch/$target.log" 2>&1 &
    pids+=($!)
done
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        tail -50 "$scratch/$target.log"
        echo "fuzz_$target FAILED; the input that did it is in $scratch/$target/" >&2
        status=1
        continue
    fi
    echo "fuzz_$target:"
    grep -E '^(stat::number_of_executed_units|stat::new_units_added|#[0-9]+.*DONE)' "$scratch/$target.log" || true
done
((status == 0)) && rm -rf "$scratch"
exit "$status"
