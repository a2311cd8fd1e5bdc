#!/usr/bin/env bash
# Start-up time and memory of Velmora against the floor of the toolkit, an
# empty Qt Widgets window of the same size and title (bench/startup_floor),
# on a private Xvfb display. The two are started in turn, round after round,
# so a slower or busier moment of the machine falls on both alike.
#
#   bash bench/startup.sh [ROUNDS]      default 21 rounds
#
# For each run: the time from the fork until the window is mapped
# (bench/mapwait, watching the display) and the peak resident memory by
# the moment the window has been shown for half a second (/usr/bin/time,
# the program ended then). Prints the medians and the ratios to the floor.
# BUILD_DIR (default build) holds the programs.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-21}
build=${BUILD_DIR:-build}
velmora=$build/velmora
floor=$build/bench/startup_floor
mapwait=$build/bench/mapwait
for program in "$velmora" "$floor" "$mapwait"; do
    [ -x "$program" ] || { echo "startup.sh: $program is missing; build first (bash scripts/build.sh)" >&2; exit 2; }
done
if ! command -v Xvfb >/dev/null || [ ! -x /usr/bin/time ]; then
    VELMORA_SETUP=test bash scripts/setup.sh time || exit 2
fi

work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# A display number nobody uses; Xvfb writes the one it took.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
[ -s "$work/display" ] || { echo "startup.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(head -1 "$work/display")
unset QT_QPA_PLATFORM WAYLAND_DISPLAY
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

# One run: "map_ms rss_kb", the memory being /usr/bin/time's peak.
measure() {
    local line
    line=$("$mapwait" -- /usr/bin/time -f '%M' -o "$work/peak" "$@") || return 1
    local map_ms=${line#map_ms=}
    map_ms=${map_ms%% *}
    echo "$map_ms $(tail -1 "$work/peak")"
}

# The first start of each pays for cold caches; it is not counted. The
# floor with one line of text is the second reference: the font system's
# start-up, which any window with text pays before it is mapped.
measure "$velmora" >/dev/null
measure "$floor" >/dev/null
measure "$floor" --text >/dev/null
: >"$work/velmora"
: >"$work/floor"
: >"$work/text"
for _ in $(seq "$rounds"); do
    measure "$velmora" >>"$work/velmora"
    measure "$floor" >>"$work/floor"
    measure "$floor" --text >>"$work/text"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
row() {
    local column=$1 label=$2 goal=$3 format=$4
    local v f t
    v=$(cut -d' ' -f"$column" "$work/velmora" | median)
    f=$(cut -d' ' -f"$column" "$work/floor" | median)
    t=$(cut -d' ' -f"$column" "$work/text" | median)
    awk -v v="$v" -v f="$f" -v t="$t" -v label="$label" -v goal="$goal" \
        "BEGIN { printf \"%-21s $format $format %6.3fx %-8s $format %6.3fx\\n\", label, v, f, v / f, goal, t, v / t }"
}
printf '%-21s %9s %9s %7s %-8s %9s %7s\n' "median of $rounds runs" velmora floor ratio goal "+text" ratio
row 1 "start-up to map (ms)" "<=1.10x" "%9.1f"
row 2 "peak resident (KiB)" "<=1.15x" "%9d"
