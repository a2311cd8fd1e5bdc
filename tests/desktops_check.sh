#!/usr/bin/env bash
# Velmora on the desktops people run, driven as a user would, through the X
# server (XTest) into each desktop:
#  - X11 window managers: openbox (which draws close and maximise whatever
#    the window asks), xfwm4 and metacity: both frames centred in the first
#    picture, no later move, the desktop's closes and maximise refused, the
#    modal About window keeping the keyboard;
#  - Wayland compositors, each inside Xvfb: weston (maximise and full
#    screen), sway (a tiling compositor: the windows float, Esc and Enter
#    reach the About window after a click on the main window, and the same
#    program under XWayland floats too), cage (a kiosk: the window is given
#    the whole screen, keeps its design, and stays idle) and GNOME's mutter
#    where it runs nested;
#  - a screen reader's view over AT-SPI.
# sway, cage and mutter refuse to run as root; they run as nobody, with a
# runtime folder of that user.
#
# Every wait polls for what it waits for, with a deadline; the deadlines
# are long, since they only bound what a machine that is very busy may
# take, and cost nothing when things go well. Where the check is that
# nothing happens (a refused close), the state is watched for a while
# instead. Usage: desktops_check.sh VELMORA
# (DESKTOPS="weston atspi" desktops_check.sh VELMORA runs only those.)
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)

for tool in Xvfb xdotool wmctrl xprop xwininfo xwd xdpyinfo dbus-launch python3 setpriv; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (bash scripts/setup.sh with VELMORA_SETUP=test installs it)"
        exit 77
    fi
done

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
note() { echo "  $*"; }
work=$(mktemp -d)
chmod 755 "$work"
# A copy the unprivileged user can run, wherever the build tree lives.
velmora=$work/velmora
cp "$1" "$velmora"
chmod 755 "$velmora"
# A sanitizer build reads its suppressions from the source tree, where
# nobody may not reach: they come beside the copy.
if [[ ${LSAN_OPTIONS:-} =~ suppressions=([^:]*) ]] && [ -r "${BASH_REMATCH[1]}" ]; then
    cp "${BASH_REMATCH[1]}" "$work/lsan.supp"
    chmod 644 "$work/lsan.supp"
    export LSAN_OPTIONS=${LSAN_OPTIONS/${BASH_REMATCH[1]}/$work/lsan.supp}
fi
pids=()
# Ends a process and everything it started: dbus-run-session, say, leaves
# its bus and the accessibility bus running when it is ended alone.
kill_tree() {
    local child
    for child in $(pgrep -P "$1"); do kill_tree "$child"; done
    kill "$1" 2>/dev/null
}
cleanup() {
    for pid in "${pids[@]}"; do kill_tree "$pid"; done
    pkill -u nobody -f "$work" 2>/dev/null
    wait 2>/dev/null
    [ -n "${KEEP_WORK:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

# --- waiting ---------------------------------------------------------------

# Milliseconds on a clock that only goes forward.
now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
to_ms() { awk -v s="$1" 'BEGIN { printf "%d", s * 1000 }'; }

# Polls a command until it succeeds; fails after the deadline in seconds.
wait_until() {
    local deadline=$(($(now_ms) + $(to_ms "$1")))
    shift
    until "$@" >/dev/null 2>&1; do
        (($(now_ms) >= deadline)) && return 1
        sleep 0.05
    done
}

# Watches that a command keeps succeeding for a while; fails at once when
# it stops.
holds_for() {
    local deadline=$(($(now_ms) + $(to_ms "$1")))
    shift
    while (($(now_ms) < deadline)); do
        "$@" >/dev/null 2>&1 || return 1
        sleep 0.1
    done
}

alive() { kill -0 "$1" 2>/dev/null; }
gone() { ! kill -0 "$1" 2>/dev/null; }

# Alt+K has been pressed: the program ends with status 0.
expect_ended() {
    local desktop=$1 pid=$2 log=$3
    if ! wait_until 30 gone "$pid"; then
        fail "$desktop: Alt+K did not end the program"
        return
    fi
    wait "$pid"
    local status=$?
    [ "$status" = 0 ] || fail "$desktop: the program ended with status $status: $(tail -5 "$log")"
}

# --- X servers and their windows ------------------------------------------

# Starts an Xvfb of 1024x768 on a display number the server picks itself,
# so that X servers other programs start meanwhile never collide with it,
# and exports its DISPLAY.
start_xvfb() {
    local numberfile=$work/display.$RANDOM
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$numberfile" >/dev/null 2>&1 &
    pids+=($!)
    wait_until 60 test -s "$numberfile" || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$(head -1 "$numberfile")"
    wait_until 60 xdpyinfo || { echo "FAIL: Xvfb $DISPLAY does not answer"; exit 1; }
}

# The id of the visible window of that exact title, if there is one.
window_of() { xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -1; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; }
unmapped() { ! mapped "$1"; }
has_window() { [ -n "$(window_of "$1")" ]; }
no_window() { [ -z "$(window_of "$1")" ]; }

# The window with its frame: "x y width height" on the screen.
frame_of() {
    local id=$1 extents left right top bottom x y w h
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || return 1
    IFS=, read -r left right top bottom <<<"$extents"
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    echo "$((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))"
}

# Whether a frame "x y w h" stands in the middle of the 1024x768 screen
# within two pixels.
centred() {
    local x y w h
    read -r x y w h <<<"$1"
    local dx=$((x - (1024 - w) / 2)) dy=$((y - (768 - h) / 2))
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

size_of() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w"x"h}'; }
size_is() { [ "$(size_of "$1")" = "$2" ]; }
frame_is() { [ "$(frame_of "$1")" = "$2" ]; }
active_is() { [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]; }
screen() { xwd -root -silent | python3 "$here/screen.py" "$@"; }

# The first picture of a window: it maps with its frame in the middle of
# the screen, and stays there.
check_first_picture() {
    local desktop=$1 title=$2 id first
    if ! wait_until 60 has_window "$title"; then
        fail "$desktop: $title did not map"
        return 1
    fi
    id=$(window_of "$title")
    first=$(frame_of "$id")
    if [ -z "$first" ]; then
        fail "$desktop: $title has no frame extents"
        return 1
    fi
    centred "$first" || fail "$desktop: $title is not centred with its frame in the first picture ($first)"
    holds_for 1.5 frame_is "$id" "$first" || fail "$desktop: $title moved after it mapped ($first, then $(frame_of "$id"))"
    note "$desktop: $title frame $first at the first picture"
}

# A point of the main window that the About window does not cover, on the
# screen.
uncovered_point() {
    local main=$1 about=$2 mx my mw mh ax ay aw ah
    read -r mx my mw mh <<<"$(frame_of "$main")"
    read -r ax ay aw ah <<<"$(frame_of "$about")"
    if ((my + mh > ay + ah + 6)); then
        echo "$((mx + 20)) $((my + mh - 4))"
    else
        echo "$((mx + 20)) $((my + 4))"
    fi
}

# --- X11 window managers ---------------------------------------------------

x11_desktop() {
    local desktop=$1
    shift
    start_xvfb
    # Xvfb now and then drops a client that connects while others come and
    # go (the polls here); a window manager it turned away at its start is
    # started again, at most twice, and the check says so.
    local attempt wm
    for attempt in 1 2 3; do
        "$@" >"$work/$desktop.wm.log" 2>&1 &
        wm=$!
        pids+=($wm)
        wait_until 60 sh -c "! kill -0 $wm || xprop -root _NET_SUPPORTED | grep -q _NET_REQUEST_FRAME_EXTENTS"
        alive "$wm" || ! grep -qiE 'open (the )?(X )?display' "$work/$desktop.wm.log" || {
            note "$desktop: the X server turned the window manager away: $(grep -iE 'open (the )?(X )?display' "$work/$desktop.wm.log" | head -1)"
            continue
        }
        break
    done
    if ! xprop -root _NET_SUPPORTED 2>/dev/null | grep -q _NET_REQUEST_FRAME_EXTENTS; then
        fail "$desktop: the window manager did not start: $(tail -3 "$work/$desktop.wm.log")"
        return
    fi
    local log=$work/$desktop.log
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$velmora" >"$log" 2>&1 &
    local app=$!
    pids+=($app)
    check_first_picture "$desktop" Velmora || return
    local main
    main=$(window_of Velmora)

    # The window manager's own close and maximise do nothing.
    xdotool windowactivate --sync "$main" key alt+F4
    wmctrl -i -c "$main"
    holds_for 1 mapped "$main" || fail "$desktop: Alt+F4 or the window manager's close closed the main window"
    alive "$app" || fail "$desktop: Alt+F4 or the window manager's close ended the program"
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    holds_for 1 size_is "$main" 302x365 || fail "$desktop: maximise changed the window to $(size_of "$main")"
    wmctrl -i -r "$main" -b add,fullscreen
    holds_for 1 size_is "$main" 302x365 || fail "$desktop: full screen changed the window to $(size_of "$main")"
    wmctrl -i -r "$main" -b remove,fullscreen,maximized_vert,maximized_horz

    # The About window: centred from its first picture, owned by the main
    # window, modal, and neither closed nor left minimised by the window
    # manager. A click on the main window leaves it the keyboard: Esc, and
    # then Enter, close it.
    local key
    for key in Escape Return; do
        xdotool windowactivate --sync "$main" key alt+h
        if [ "$key" = Escape ]; then
            check_first_picture "$desktop" 'Hakkında...' || return
        elif ! wait_until 30 has_window 'Hakkında...'; then
            fail "$desktop: Alt+H opened no About window"
            return
        fi
        local about
        about=$(window_of 'Hakkında...')
        if [ "$key" = Escape ]; then
            xprop -id "$about" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" \
                || fail "$desktop: the About window is not tied to the main window"
            xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "$desktop: the About window is not modal"
            wmctrl -i -c "$about"
            holds_for 1 mapped "$about" || fail "$desktop: the window manager's close closed the About window"
            xdotool windowminimize "$about"
            wait_until 20 unmapped "$about"
            xdotool windowactivate "$main" 2>/dev/null
            wait_until 20 mapped "$about" || fail "$desktop: the About window stayed minimised while the main window waits"
        fi
        local point
        point=$(uncovered_point "$main" "$about")
        # shellcheck disable=SC2086
        xdotool mousemove $point click 1
        wait_until 20 active_is "$about" || fail "$desktop: after a click on the main window the About window lost the keyboard"
        xdotool key "$key"
        wait_until 20 unmapped "$about" || fail "$desktop: $key did not close the About window after a click on the main window"
    done

    xdotool windowactivate --sync "$main" key alt+k
    expect_ended "$desktop" "$app" "$log"
}

# --- Wayland compositors ---------------------------------------------------

# Runs a command as nobody, with a runtime folder of that user.
as_nobody() {
    setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work/home" XDG_RUNTIME_DIR="$runtime" "$@"
}

# A runtime folder for a compositor; of nobody's unless said otherwise.
new_runtime() {
    runtime=$work/runtime-$1
    mkdir -m 700 "$runtime"
    if [ "${2:-nobody}" = nobody ]; then
        chown nobody:nogroup "$runtime"
        mkdir -p "$work/home"
        chown nobody:nogroup "$work/home"
    fi
}

socket_in() { ls "$runtime"/wayland-* 2>/dev/null | grep -v '\.lock$' | head -1; }
has_socket() { [ -n "$(socket_in)" ]; }

# The lines of a client's protocol log (WAYLAND_DEBUG=client).
lines_of() { wc -l <"$1"; }
# The window geometry the client last committed for the main window.
last_geometry() { grep -o 'set_window_geometry([^)]*)' "$1" | tail -1; }
geometry_is() { [ "$(last_geometry "$1")" = "set_window_geometry($2)" ]; }
protocol_error() { grep -qiE 'protocol error|does not match|is larger than' "$1"; }
# Whether, after a line of the log, the window took another size and came
# back to its design size: a maximise or full screen that is over.
back_to_design() {
    tail -n +"$2" "$1" | grep -o 'set_window_geometry([^)]*)' | awk '
        $0 != "set_window_geometry(0, 0, 304, 391)" { away = 1 }
        away && $0 == "set_window_geometry(0, 0, 304, 391)" { back = 1 }
        END { exit !back }'
}
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }

weston_desktop() {
    command -v weston >/dev/null || { echo "SKIP part: weston is missing"; return; }
    start_xvfb
    new_runtime weston root
    XDG_RUNTIME_DIR=$runtime weston --backend=x11-backend.so --width=1024 --height=768 --socket=wayland-velmora \
        --idle-time=0 >"$work/weston.wm.log" 2>&1 &
    pids+=($!)
    wait_until 60 test -S "$runtime/wayland-velmora" || { fail "weston did not start"; return; }
    local log=$work/weston.log
    XDG_RUNTIME_DIR=$runtime WAYLAND_DISPLAY=wayland-velmora QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client \
        "$velmora" >"$log" 2>&1 &
    local app=$!
    pids+=($app)
    if ! wait_until 60 geometry_is "$log" '0, 0, 304, 391'; then
        fail "weston: the window did not show: $(tail -3 "$log")"
        return
    fi
    grep -q 'set_max_size(304, 391)' "$log" || fail "weston: the compositor was not told the window's size is fixed"

    # The compositor's own maximise and full screen, one after the other
    # as a user presses them: obeyed while the protocol requires it, then
    # the window is back at its design size.
    local binding
    for binding in super+shift+m super+shift+f; do
        local before
        before=$(lines_of "$log")
        xdotool key "$binding"
        wait_until 30 back_to_design "$log" "$before" \
            || fail "weston: after $binding the window stays $(last_geometry "$log")"
    done
    alive "$app" || fail "weston: a maximise or full screen ended the program: $(tail -3 "$log")"
    protocol_error "$log" && fail "weston: $(grep -iE 'protocol error|does not match|is larger than' "$log" | head -1)"

    # The title bar the window draws itself moves the window when dragged:
    # the press hands the move to the compositor, which follows the pointer.
    # (The first result box stands 28,263 into the window, the middle of
    # the title bar 13 pixels down.)
    # As a user does: once the window stands still on the screen, point at
    # the title bar, and press once the window knows the pointer is there.
    local x y
    wait_until 30 sh -c "a=\$(xwd -root -silent | python3 '$here/screen.py' design) && sleep 0.5 \
        && [ \"\$a\" = \"\$(xwd -root -silent | python3 '$here/screen.py' design)\" ]"
    if read -r x y _ < <(screen design); then
        local grab=$((x - 29 + 150)) bar=$((y - 250))
        before=$(lines_of "$log")
        xdotool mousemove "$grab" "$bar"
        wait_until 20 sh -c "tail -n +$before '$log' | grep -qE 'wl_pointer@[0-9]*[.](enter|motion)[(]'"
        before=$(lines_of "$log")
        xdotool mousedown 1
        if wait_until 20 sh -c "tail -n +$before '$log' | grep -q 'xdg_toplevel@[0-9]*.move('"; then
            xdotool mousemove $((grab + 40)) $((bar + 30)) mousemove $((grab + 120)) $((bar + 80))
            xdotool mouseup 1
            wait_until 20 sh -c "xwd -root -silent | python3 '$here/screen.py' design | grep -q '^$((x + 120)) $((y + 80)) '" \
                || fail "weston: a drag on the title bar did not move the window by 120,80 (it stands at $(screen design))"
        else
            xdotool mouseup 1
            fail "weston: a press on the title bar did not hand the move to the compositor"
        fi
    else
        fail "weston: the window's result row is not on the screen"
    fi

    # About, and Esc closes it; Alt+K ends the program with status 0.
    xdotool key alt+h
    wait_until 30 grep -q 'set_title("Hakkında...")' "$log" || fail "weston: Alt+H opened no About window"
    local before
    before=$(lines_of "$log")
    xdotool key Escape
    wait_until 30 sh -c "tail -n +$before '$log' | grep -q 'xdg_toplevel@[0-9]*.destroy()'" \
        || fail "weston: Esc did not close the About window"
    # The keyboard comes back to the main window; where weston leaves it
    # nowhere, the user clicks the window first.
    if ! wait_until 3 sh -c "tail -n +$before '$log' | grep -q 'wl_keyboard@[0-9]*.enter('"; then
        read -r x y _ <<<"$(screen design)"
        xdotool mousemove $((x - 29 + 150)) $((y - 240 + 10)) click 1
        wait_until 20 sh -c "tail -n +$before '$log' | grep -q 'wl_keyboard@[0-9]*.enter('"
    fi
    xdotool key alt+k
    expect_ended weston "$app" "$log"
}

sway_tree() { swaymsg -s "$sway_ipc" -t get_tree 2>/dev/null; }
# Queries the tree: floating NAME [SHELL], focused NAME, rect NAME, absent NAME.
sway_query() {
    sway_tree | python3 -c '
import json, sys
what, name = sys.argv[1], sys.argv[2]
shell = sys.argv[3] if len(sys.argv) > 3 else None
found = []
def walk(node, floating=False):
    if node.get("name") == name and node.get("type") in ("con", "floating_con") and (shell is None or node.get("shell") == shell):
        found.append((node, floating))
    for child in node.get("nodes", []):
        walk(child, floating)
    for child in node.get("floating_nodes", []):
        walk(child, True)
walk(json.load(sys.stdin))
if what == "absent":
    sys.exit(0 if not found else 1)
if not found:
    sys.exit(1)
node, floating = found[0]
if what == "floating":
    sys.exit(0 if floating else 1)
if what == "focused":
    sys.exit(0 if node.get("focused") else 1)
if what == "rect":
    r = node["rect"]
    print(r["x"], r["y"], r["width"], r["height"])
if what == "content":
    r = node["window_rect"]
    print("%dx%d" % (r["width"], r["height"]))
' "$@"
}

sway_desktop() {
    command -v sway >/dev/null || { echo "SKIP part: sway is missing"; return; }
    start_xvfb
    new_runtime sway
    printf 'output * bg #336699 solid_color\n' >"$work/sway.conf"
    chmod 644 "$work/sway.conf"
    WLR_BACKENDS=x11 WLR_RENDERER=pixman as_nobody sway -c "$work/sway.conf" >"$work/sway.wm.log" 2>&1 &
    pids+=($!)
    if ! wait_until 60 sh -c "ls '$runtime'/sway-ipc.* && ls '$runtime'/wayland-*"; then
        fail "sway did not start: $(tail -3 "$work/sway.wm.log")"
        return
    fi
    sway_ipc=$(ls "$runtime"/sway-ipc.* | head -1)
    local socket
    socket=$(basename "$(socket_in)")
    local log=$work/sway.log
    WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland as_nobody "$velmora" >"$log" 2>&1 &
    local app=$!
    pids+=($app)
    wait_until 60 sway_query floating Velmora || fail "sway: the main window does not float: $(sway_query rect Velmora)"

    # After a click on the blocked main window, Esc and then Enter still
    # reach the About window.
    local key
    for key in Escape Return; do
        xdotool key alt+h
        if ! wait_until 30 sway_query floating 'Hakkında...'; then
            fail "sway: the About window did not open floating"
            return
        fi
        wait_until 20 sway_query focused 'Hakkında...'
        local mx my mw mh ax ay aw ah
        read -r mx my mw mh <<<"$(sway_query rect Velmora)"
        read -r ax ay aw ah <<<"$(sway_query rect 'Hakkında...')"
        if ((my + mh > ay + ah + 6)); then
            xdotool mousemove $((mx + 20)) $((my + mh - 4)) click 1
        else
            xdotool mousemove $((mx + 20)) $((my + 4)) click 1
        fi
        wait_until 20 sway_query focused Velmora || note "sway: the click left the focus on the About window"
        xdotool key "$key"
        wait_until 20 sway_query absent 'Hakkında...' \
            || fail "sway: $key did not close the About window after a click on the main window"
    done
    xdotool key alt+k
    expect_ended sway "$app" "$log"

    # The same program under XWayland floats at its size too.
    if command -v Xwayland >/dev/null; then
        swaymsg -s "$sway_ipc" exec "env QT_QPA_PLATFORM=xcb $velmora" >/dev/null
        if wait_until 60 sway_query floating Velmora xwayland; then
            local size
            size=$(sway_query content Velmora xwayland)
            [ "$size" = 302x365 ] || fail "sway: under XWayland the window is $size, not 302x365"
        else
            fail "sway: under XWayland the window does not float"
        fi
        xdotool key alt+k
        wait_until 30 sway_query absent Velmora xwayland || fail "sway: Alt+K did not end the program under XWayland"
    else
        echo "SKIP part: Xwayland is missing"
    fi
}

cage_desktop() {
    command -v cage >/dev/null || { echo "SKIP part: cage is missing"; return; }
    start_xvfb
    new_runtime cage
    local log=$work/cage.log
    : >"$log"
    chmod 666 "$log"
    WLR_BACKENDS=x11 WLR_RENDERER=pixman as_nobody cage -- \
        sh -c 'QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client exec "$0" >"$1" 2>&1' "$velmora" "$log" \
        >"$work/cage.wm.log" 2>&1 &
    local kiosk=$!
    pids+=($kiosk)
    local app=
    wait_until 60 pgrep -u nobody -xf "$velmora" || { fail "cage: the program did not start: $(tail -3 "$work/cage.wm.log")"; return; }
    app=$(pgrep -u nobody -xf "$velmora" | head -1)
    # The kiosk gives the window the whole screen; the window takes it after
    # asking back once, and the two stop there.
    if ! wait_until 60 geometry_is "$log" '0, 0, 1024, 768'; then
        fail "cage: the window did not take the screen: $(last_geometry "$log")"
        return
    fi
    local asked
    asked=$(grep -c 'unset_maximized()' "$log")
    ((asked <= 1)) || fail "cage: the window asked $asked times to leave the maximised state"

    # Idle: over five seconds no request and no processor time.
    local lines ticks
    wait_until 30 sh -c "l=\$(wc -l <'$log'); sleep 0.5; [ \"\$l\" = \"\$(wc -l <'$log')\" ]"
    lines=$(lines_of "$log")
    ticks=$(cpu_ticks "$app")
    sleep 5
    local spent=$(($(cpu_ticks "$app") - ticks)) said=$(($(lines_of "$log") - lines))
    ((spent <= 2)) || fail "cage: the idle program used $spent ticks of processor time in 5 s"
    ((said == 0)) || fail "cage: the idle program sent or received $said protocol messages in 5 s"
    note "cage: idle for 5 s: $spent ticks, $said protocol messages"

    # The controls keep their design size and places, in the middle of the
    # screen: the result boxes stand 28 pixels apart, the row where the
    # design centred in 1024x768 puts it.
    local row
    row=$(screen design)
    if [ -z "$row" ]; then
        fail "cage: the result row is not on the screen"
    else
        local x y w h steps
        read -r x y w h steps <<<"$row"
        [ "$steps" = 28 ] || fail "cage: the result boxes stand $steps pixels apart, not 28"
        # The surface (304x391) centred: its client area starts 1 pixel in
        # and below the 24-pixel title bar; the first box 28,238 into it.
        local left=$(((1024 - 304) / 2 + 1 + 28)) top=$(((768 - 391) / 2 + 25 + 238))
        ((x - left >= 0 && x - left <= 3 && y - top >= 0 && y - top <= 3)) \
            || fail "cage: the first result box stands at $x,$y, not at $left,$top"
        note "cage: result row at $x,$y, boxes ${w}x$h, $steps pixels apart"
    fi
    # The kiosk ends with its program, and with its status.
    xdotool key alt+k
    expect_ended cage "$kiosk" "$work/cage.wm.log"
}

mutter_desktop() {
    command -v mutter >/dev/null && command -v dbus-run-session >/dev/null \
        || { echo "SKIP part: mutter is missing"; return; }
    start_xvfb
    new_runtime mutter
    as_nobody dbus-run-session -- mutter --nested --wayland --no-x11 --wayland-display=wayland-velmora \
        >"$work/mutter.wm.log" 2>&1 &
    pids+=($!)
    if ! wait_until 60 test -S "$runtime/wayland-velmora"; then
        echo "SKIP part: mutter does not run nested here: $(tail -2 "$work/mutter.wm.log")"
        return
    fi
    local log=$work/mutter.log
    WAYLAND_DISPLAY=wayland-velmora QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client as_nobody "$velmora" >"$log" 2>&1 &
    local app=$!
    pids+=($app)
    wait_until 60 geometry_is "$log" '0, 0, 304, 391' || { fail "mutter: the window did not show"; return; }
    grep -q 'set_max_size(304, 391)' "$log" || fail "mutter: the compositor was not told the window's size is fixed"
    local row
    wait_until 60 sh -c "xwd -root -silent | python3 '$here/screen.py' design" || { fail "mutter: the window is not on the screen"; return; }
    row=$(screen design)
    local x y
    read -r x y _ <<<"$row"
    # The inside of the first result box stands 29,240 into the main
    # window's client area; a click near the top of the client area
    # touches no control.
    local mainx=$((x - 29)) mainy=$((y - 240))

    # Esc after a click on the main window closes the About window.
    xdotool mousemove $((mainx + 150)) $((mainy + 10)) click 1
    xdotool key alt+h
    wait_until 30 grep -q 'set_title("Hakkında...")' "$log" || { fail "mutter: Alt+H opened no About window"; return; }
    local before
    before=$(lines_of "$log")
    xdotool mousemove $((mainx + 150)) $((mainy + 10)) click 1
    wait_until 20 sh -c "tail -n +$before '$log' | grep -q 'wl_pointer@[0-9]*.button'"
    xdotool key Escape
    wait_until 30 sh -c "tail -n +$before '$log' | grep -q 'xdg_toplevel@[0-9]*.destroy()'" \
        || fail "mutter: Esc did not close the About window after a click on the main window"
    protocol_error "$log" && fail "mutter: $(grep -iE 'protocol error' "$log" | head -1)"
    xdotool key alt+k
    expect_ended mutter "$app" "$log"
}

# --- a screen reader's view ------------------------------------------------

atspi_desktop() {
    local launcher
    launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
    if [ -z "$launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
        echo "SKIP part: at-spi2-core or python3-pyatspi is missing"
        return
    fi
    start_xvfb
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    "$launcher" --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    # The program starts once the accessibility bus answers, and its
    # window is awaited over one X connection: Xvfb, taking new clients
    # while others come and go, now and then drops one (seen here about
    # once in 400 connections with a poll running beside them), and the
    # launcher and the program must not be that one.
    wait_until 60 dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        || { fail "AT-SPI: no accessibility bus"; return; }
    local log=$work/atspi.log
    # The program's PATH holds only a browser stand-in that notes what it
    # is asked to open (and no system-information tool).
    mkdir -p "$work/atspi-bin"
    printf '#!/bin/sh\necho "$*" >>"%s"\n' "$work/opened" >"$work/atspi-bin/xdg-open"
    chmod 755 "$work/atspi-bin/xdg-open"
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u BROWSER \
        QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 PATH="$work/atspi-bin" "$velmora" >"$log" 2>&1 &
    local app=$!
    pids+=($app)
    timeout 60 xdotool search --sync --onlyvisible --name '^Velmora$' >/dev/null 2>&1 \
        || { fail "AT-SPI: the window did not map: $(tail -5 "$log")"; return; }
    timeout 300 /usr/bin/python3 "$here/atspi_check.py" "$work/opened" || fail "AT-SPI: see above"
    alive "$app" || fail "AT-SPI: the program ended: $(cat "$log")"
}

# Each desktop in an X server of its own, taken down before the next.
# DESKTOPS (for example "weston atspi") runs only the sections named.
in_section() {
    local name=$1
    [ "$name" = x11_desktop ] && name=$2
    name=${name%_desktop}
    if [ -n "${DESKTOPS:-}" ] && [[ " $DESKTOPS " != *" $name "* ]]; then
        return
    fi
    local first=${#pids[@]}
    "$@"
    local i
    for ((i = ${#pids[@]} - 1; i >= first; i--)); do kill_tree "${pids[i]}"; done
    pkill -u nobody -f "$work" 2>/dev/null
    wait 2>/dev/null
    pids=("${pids[@]:0:first}")
}

in_section x11_desktop openbox openbox
in_section x11_desktop xfwm4 dbus-run-session -- xfwm4 --compositor=off
in_section x11_desktop metacity dbus-run-session -- metacity
in_section weston_desktop
in_section sway_desktop
in_section cage_desktop
in_section mutter_desktop
in_section atspi_desktop

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "desktops ok"
