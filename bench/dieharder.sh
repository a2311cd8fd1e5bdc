#!/usr/bin/env bash
# Feeds the words of the runtime's generator, reseeded from the timer
# before every value as Play does, to Debian's dieharder, and runs every
# test that comes out WEAK once more. Beside it, the chi-square of the
# numbers 1-49 that the same pattern yields through the draw's mapping.
#
#   bash bench/dieharder.sh              the whole battery: dieharder -a -g 200
#   bash bench/dieharder.sh NAME...      only the named tests (dieharder -d NAME)
#   bash bench/dieharder.sh NAME:N ...   a test at tuple size N (-d NAME -n N),
#                                        as the battery runs rgb_bitdist (1-12),
#                                        rgb_minimum_distance and
#                                        rgb_permutations (2-5) and
#                                        rgb_lagged_sum (0-32); alone, without
#                                        a size, those do not run as in the
#                                        battery (rgb_minimum_distance at size
#                                        0 fails dieharder's own generators)
#   bash bench/dieharder.sh --short      the few quick tests of the test run
#                                        (about a minute); skipped (status 77)
#                                        where dieharder is not installed
#
# Environment: BUILD_DIR (default build) holds bench/rng_words and
# bench/rng_candidates; DIEHARDER_SECONDS stops the battery after that
# many seconds (a reseed and a word take half a microsecond, so the stream
# runs at about 8 MB/s and the whole battery, some 240 GB, takes the best
# part of a day); CANDIDATE_DRAWS (default 4900000) sizes the chi-square.
# Exits 1 when a test ended FAILED.
set -uo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
words=$build/bench/rng_words
candidates=$build/bench/rng_candidates
if [ ! -x "$words" ] || [ ! -x "$candidates" ]; then
    echo "dieharder.sh: $words or $candidates is missing; build first (bash scripts/build.sh)" >&2
    exit 2
fi
if [ "${1:-}" = --short ]; then
    command -v dieharder >/dev/null || { echo "SKIP: dieharder is missing (apt-get install dieharder)"; exit 77; }
    # Frequency, runs, birthday spacings, 2-d minimum distance and parking
    # lot: each reads at most 45 MB of the stream.
    set -- diehard_birthdays sts_monobit diehard_runs diehard_2dsphere diehard_parking_lot
fi
command -v dieharder >/dev/null || bash scripts/setup.sh dieharder || exit 2

# The writer is ended by SIGPIPE when dieharder stops reading; that is
# how every run ends, not a failure.
battery() {
    { "$words" || true; } | dieharder -g 200 "$@"
}
export words
export -f battery

log=$(mktemp)
trap 'rm -f "$log" "$log.again"' EXIT
started=$(date +%s)
budget=${DIEHARDER_SECONDS:-0}
limited() {
    if [ "$budget" -gt 0 ]; then
        local left=$((budget - ($(date +%s) - started)))
        ((left > 0)) || return 124
        timeout "$left" "$@"
    else
        "$@"
    fi
}

echo "# dieharder over the reseed-then-draw stream of the runtime's generator ($(date -u +%FT%TZ))"
stopped=0
if (($# == 0)); then
    limited bash -c 'battery -a' | tee -a "$log" || stopped=1
else
    for test in "$@"; do
        name=${test%%:*}
        size=()
        [ "$name" != "$test" ] && size=(-n "${test#*:}")
        limited bash -c 'battery -d "$0" "${@}"' "$name" "${size[@]}" | tee -a "$log" \
            || { stopped=1; break; }
    done
fi
((stopped)) && echo "# stopped by the time limit of ${budget} s; the tests above are those that completed"

# A WEAK result is expected now and then at these p-value cut-offs: run
# that test once more, with the same tuple size, and keep the second word.
results=$(grep -E '\|[[:space:]]*(PASSED|WEAK|FAILED)[[:space:]]*$' "$log" | grep -v 'test_name')
passed=$(grep -c 'PASSED' <<<"$results")
weak=$(grep -c 'WEAK' <<<"$results")
failed=$(grep -c 'FAILED' <<<"$results")
still_weak=0
while IFS='|' read -r name ntup _ _ _ _; do
    name=$(tr -d ' ' <<<"$name")
    ntup=$(tr -d ' ' <<<"$ntup")
    [ -n "$name" ] || continue
    echo "# re-running WEAK $name (ntup $ntup)"
    # Some tests give two results for one tuple size; the worse counts.
    battery -d "$name" -n "$ntup" >"$log.again"
    cat "$log.again"
    again=$(grep -E "^[[:space:]]*$name\|[[:space:]]*$ntup\|" "$log.again" | awk -F'|' '{gsub(/ /, "", $6); print $6}')
    if grep -q FAILED <<<"$again"; then
        failed=$((failed + 1))
    elif grep -q WEAK <<<"$again" || [ -z "$again" ]; then
        still_weak=$((still_weak + 1))
    fi
done < <(grep 'WEAK' <<<"$results")

echo "# summary: $((passed + weak + failed)) results, $passed PASSED, $weak WEAK" \
     "(WEAK again on re-run: $still_weak), $failed FAILED"

echo "# chi-square of the candidates 1-49 over the same pattern"
"$candidates" "${CANDIDATE_DRAWS:-4900000}"

((failed == 0))
