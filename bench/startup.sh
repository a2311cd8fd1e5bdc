#!/usr/bin/env bash
# Start-up time and memory of Velmora against a plain Qt Widgets program
# with the same 64 controls in the same window (bench/startup_plain, the
# yardstick), and against the toolkit's floor, an empty window of the same
# size and title (bench/startup_floor), on a private Xvfb display. The
# three are started in turn, round after round, so a slower or busier
# moment of the machine falls on all of them alike.
#
#   bash bench/startup.sh [ROUNDS]      default 21 rounds
#
# For each run: the time from the fork until the window is mapped
# (bench/mapwait, watching the display) and the peak resident memory by
# the moment the window has been shown for half a second (/usr/bin/time,
# the program ended then). Prints the medians and the ratios to the plain
# program and to the floor. BUILD_DIR (default build) holds the programs.
#
# The programs find a session bus of their own, as on a desktop, where
# every program finds the session's. Without one, the D-Bus library that
# the toolkit's accessibility uses tries to start a bus from inside every
# program, forking the program while it builds its window, which no
# desktop session sees. SESSION_BUS=none measures without one.
set -euo pipefail
cd "$(dirname "$0")/.."

rounds=${1:-21}
build=${BUILD_DIR:-build}
velmora=$build/velmora
plain=$build/bench/startup_plain
floor=$build/bench/startup_floor
mapwait=$build/bench/mapwait
for program in "$velmora" "$plain" "$floor" "$mapwait"; do
    [ -x "$program" ] || { echo "startup.sh: $program is missing; build first (bash scripts/build.sh)" >&2; exit 2; }
done
if ! command -v Xvfb >/dev/null || [ ! -x /usr/bin/time ] \
    || { [ "${SESSION_BUS:-private}" != none ] && ! command -v dbus-daemon >/dev/null; }; then
    VELMORA_SETUP=test bash scripts/setup.sh time dbus-daemon || exit 2
fi

work=$(mktemp -d)
xvfb_pid=
bus_pid=
cleanup() {
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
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

# The session bus: anyone may talk on it and nothing is started on demand,
# so there is no accessibility bus and accessibility stays off, as on a
# desktop without a screen reader.
unset DBUS_SESSION_BUS_ADDRESS
session_bus=${SESSION_BUS:-private}
if [ "$session_bus" != none ]; then
    command -v dbus-daemon >/dev/null \
        || { echo "startup.sh: dbus-daemon is missing (apt-get install dbus-daemon); SESSION_BUS=none runs without a bus" >&2; exit 2; }
    cat >"$work/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    { read -r DBUS_SESSION_BUS_ADDRESS; read -r bus_pid; } \
        < <(dbus-daemon --config-file="$work/bus.conf" --fork --print-address=1 --print-pid=1)
    export DBUS_SESSION_BUS_ADDRESS
fi

# One run: "map_ms rss_kb", the memory being /usr/bin/time's peak.
measure() {
    local line
    line=$("$mapwait" -- /usr/bin/time -f '%M' -o "$work/peak" "$@") || return 1
    local map_ms=${line#map_ms=}
    map_ms=${map_ms%% *}
    echo "$map_ms $(tail -1 "$work/peak")"
}

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
# The first start of each pays for cold caches; it is not counted.
measure "$velmora" >/dev/null
measure "$plain" >/dev/null
measure "$floor" >/dev/null
: >"$work/velmora"
: >"$work/plain"
: >"$work/floor"
for _ in $(seq "$rounds"); do
    measure "$velmora" >>"$work/velmora"
    measure "$plain" >>"$work/plain"
    measure "$floor" >>"$work/floor"
done

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The ratio of each round's pair, Velmora's run over the plain program's
# run just after it: the pairs share the machine's moment, so their
# median holds better than the ratio of the two medians when the machine
# is busy.
paired() {
    local column=$1
    paste -d' ' <(cut -d' ' -f"$column" "$work/velmora") <(cut -d' ' -f"$column" "$work/plain") \
        | awk '{ print $1 / $2 }' | median
}
row() {
    local column=$1 label=$2 goal=$3 format=$4
    local v p f r
    v=$(cut -d' ' -f"$column" "$work/velmora" | median)
    p=$(cut -d' ' -f"$column" "$work/plain" | median)
    f=$(cut -d' ' -f"$column" "$work/floor" | median)
    r=$(paired "$column")
    awk -v v="$v" -v p="$p" -v f="$f" -v r="$r" -v label="$label" -v goal="$goal" \
        "BEGIN { printf \"%-21s $format $format %6.3fx %6.3fx %-8s $format %6.3fx\\n\", label, v, p, v / p, r, goal, f, v / f }"
}
echo "session bus: $session_bus; load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg)"
printf '%-21s %9s %9s %7s %7s %-8s %9s %7s\n' "median of $rounds runs" velmora plain ratio paired goal floor ratio
row 1 "start-up to map (ms)" "<=0.85x" "%9.1f"
row 2 "peak resident (KiB)" "<=1.00x" "%9d"
