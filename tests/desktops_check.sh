#!/usr/bin/env bash
# Velmora on the desktops people run, driven as a user would through the
# X server (XTest): under openbox, a window manager that draws close and
# maximise whatever the window asks, and under weston, a Wayland compositor
# whose x11 backend runs inside Xvfb. Usage: desktops_check.sh VELMORA
set -uo pipefail
velmora=$1

for tool in Xvfb openbox weston xdotool wmctrl xprop xwininfo dbus-launch; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is missing (apt-get install xvfb openbox weston qt6-wayland xdotool wmctrl x11-utils dbus-x11)"
        exit 77
    fi
done
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
    echo "SKIP: Qt's Wayland platform is missing (apt-get install qt6-wayland)"
    exit 77
fi

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

free_display() {
    local number=$1
    while [ -e "/tmp/.X11-unix/X$number" ] || [ -e "/tmp/.X$number-lock" ]; do number=$((number + 1)); done
    echo "$number"
}

start_xvfb() {
    Xvfb ":$1" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pids+=($!)
    for _ in $(seq 100); do
        xdpyinfo -display ":$1" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The id of the visible top-level window of that exact title; empty after
# the time-out.
wait_window() {
    local title=$1 seconds=${2:-5}
    for _ in $(seq $((seconds * 10))); do
        for id in $(xdotool search --onlyvisible --name "^$title\$" 2>/dev/null); do
            echo "$id"
            return 0
        done
        sleep 0.1
    done
}

# Whether the whole window, frame included, stands in the middle of the
# screen within two pixels.
frame_centred() {
    local id=$1 extents x y w h
    extents=$(xprop -id "$id" _NET_FRAME_EXTENTS | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] || { echo "no frame extents"; return 1; }
    IFS=, read -r left right top bottom <<<"$extents"
    eval "$(xwininfo -id "$id" | awk '/Absolute upper-left X/{print "x="$4} /Absolute upper-left Y/{print "y="$4} /Width:/{print "w="$2} /Height:/{print "h="$2}')"
    local fx=$((x - left)) fy=$((y - top)) fw=$((w + left + right)) fh=$((h + top + bottom))
    local dx=$((fx - (1024 - fw) / 2)) dy=$((fy - (768 - fh) / 2))
    echo "frame ${fw}x${fh} at $fx,$fy"
    [ "${dx#-}" -le 2 ] && [ "${dy#-}" -le 2 ]
}

# Alt+K has just been pressed: the program ends within a second, with
# status 0.
expect_ended() {
    local desktop=$1 log=$2
    sleep 1
    if kill -0 "$app" 2>/dev/null; then
        fail "$desktop: Alt+K did not end the program"
        return
    fi
    wait "$app"
    local status=$?
    [ "$status" = 0 ] || fail "$desktop: the program ended with status $status: $(cat "$log")"
}

size_of() { xwininfo -id "$1" | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w"x"h}'; }
mapped() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# --- openbox -------------------------------------------------------------
number=$(free_display 70)
start_xvfb "$number" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1
env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$velmora" >"$work/openbox.log" 2>&1 &
app=$!
pids+=($app)
main=$(wait_window Velmora 5)
if [ -z "$main" ]; then
    fail "openbox: the window did not map"
else
    sleep 1
    centred=$(frame_centred "$main") || fail "openbox: main window not centred with its frame ($centred)"

    # The window manager's own close and maximise do nothing.
    xdotool windowactivate --sync "$main" key alt+F4
    wmctrl -i -c "$main"
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "openbox: Alt+F4 or the window manager's close ended the program"
    wmctrl -i -r "$main" -b add,maximized_vert,maximized_horz
    sleep 1
    [ "$(size_of "$main")" = 302x365 ] || fail "openbox: maximise changed the window to $(size_of "$main")"
    wmctrl -i -r "$main" -b add,fullscreen
    sleep 1
    [ "$(size_of "$main")" = 302x365 ] || fail "openbox: full screen changed the window to $(size_of "$main")"

    # The About window: owned by the main window, modal, centred, and
    # neither closed nor left minimised by the window manager.
    xdotool windowactivate --sync "$main" key alt+h
    about=$(wait_window 'Hakkında...' 3)
    if [ -z "$about" ]; then
        fail "openbox: Alt+H opened no About window"
    else
        sleep 1
        xprop -id "$about" WM_TRANSIENT_FOR | grep -qi "$(printf '0x%x' "$main")" \
            || fail "openbox: the About window is not tied to the main window"
        xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_MODAL || fail "openbox: the About window is not modal"
        centred=$(frame_centred "$about") || fail "openbox: About window not centred with its frame ($centred)"
        wmctrl -i -c "$about"
        sleep 0.5
        mapped "$about" || fail "openbox: the window manager's close closed the About window"
        xdotool windowminimize "$about"
        sleep 0.5
        xdotool windowactivate "$main" 2>/dev/null
        sleep 1
        mapped "$about" || fail "openbox: the About window stayed minimised while the main window waits"
        xdotool windowactivate --sync "$about" key Escape
        sleep 1
        mapped "$about" && fail "openbox: Esc did not close the About window"
    fi
    xdotool windowactivate --sync "$main" key alt+k
    expect_ended openbox "$work/openbox.log"
fi

# --- weston --------------------------------------------------------------
number=$(free_display $((number + 1)))
start_xvfb "$number" || { echo "FAIL: Xvfb did not start"; exit 1; }
export DISPLAY=":$number"
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --backend=x11-backend.so --width=1024 --height=768 --socket=wayland-velmora --idle-time=0 \
    >"$work/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/wayland-velmora" ] && break; sleep 0.1; done
sleep 1
QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-velmora "$velmora" >"$work/wayland.log" 2>&1 &
app=$!
pids+=($app)
sleep 3
if ! kill -0 "$app" 2>/dev/null; then
    fail "weston: the program did not start: $(cat "$work/wayland.log")"
else
    # The compositor's own maximise and full-screen bindings.
    xdotool key super+shift+m
    sleep 1
    xdotool key super+shift+f
    sleep 1
    xdotool key super+shift+m
    sleep 1
    kill -0 "$app" 2>/dev/null || fail "weston: a maximise or full-screen request ended the program: $(cat "$work/wayland.log")"
    grep -q 'Protocol error\|does not match' "$work/wayland.log" && fail "weston: $(cat "$work/wayland.log")"
    # About, and Esc closes it; Alt+K ends the program with status 0.
    xdotool key alt+h
    sleep 1
    xdotool key Escape
    sleep 1
    xdotool key alt+k
    expect_ended weston "$work/wayland.log"
fi

# --- a screen reader's view over AT-SPI ---------------------------------
atspi_launcher=$(ls /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher 2>/dev/null | head -1)
if [ -z "$atspi_launcher" ] || ! /usr/bin/python3 -c 'import pyatspi' 2>/dev/null; then
    echo "SKIP part: at-spi2-core or python3-pyatspi is missing"
else
    number=$(free_display $((number + 1)))
    start_xvfb "$number" || { echo "FAIL: Xvfb did not start"; exit 1; }
    export DISPLAY=":$number"
    eval "$(dbus-launch --sh-syntax)"
    pids+=("$DBUS_SESSION_BUS_PID")
    "$atspi_launcher" --launch-immediately >/dev/null 2>&1 &
    pids+=($!)
    sleep 1
    QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY "$velmora" >"$work/atspi.log" 2>&1 &
    app=$!
    pids+=($app)
    sleep 3
    timeout 60 /usr/bin/python3 - <<'PYTHON' || fail "AT-SPI: see above"
import sys, time
import pyatspi
from gi.repository import GLib

problems = []
def check(condition, what):
    if not condition:
        problems.append(what)

def app():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == 'Velmora':
            return candidate
    return None

def find(node, role, name=None):
    if node is None:
        return None
    if node.getRoleName() == role and (name is None or node.name == name):
        return node
    for i in range(node.childCount):
        found = find(node.getChildAtIndex(i), role, name)
        if found is not None:
            return found
    return None

def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == 'Press':
            return action.doAction(i)
    return False

def text(node):
    return node.queryText().getText(0, -1)

shown = []
def on_showing(event):
    if event.detail1 and event.source.getRoleName() == 'notification':
        shown.append(event.source.name)
pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')

def pump(seconds, until=None):
    end = time.time() + seconds
    while time.time() < end and not (until and until()):
        # Events are read off the bus as the main loop turns.
        while GLib.MainContext.default().iteration(False):
            pass
        pyatspi.Registry.pumpQueuedEvents()
        time.sleep(0.05)

velmora = app()
check(velmora is not None, 'the program is not on the accessibility bus')
if velmora is None:
    print('\n'.join(problems)); sys.exit(1)
main = find(velmora, 'frame', 'Velmora')
check(main is not None, 'the main window is not a frame')
counter = find(velmora, 'text', 'Oynanan kolon sayısı')
label = find(velmora, 'label', 'Oynanan Kolon Sayısı:')
check(label is not None and any(r.getRelationType() == pyatspi.RELATION_LABEL_FOR and r.getTarget(0).name == counter.name
                                for r in label.getRelationSet()), 'Label4 does not label the counter')

# A locked box takes no edit from assistive technology.
box = find(velmora, 'text', 'Sayı 1')
editable = box.queryEditableText()
editable.setTextContents('X')
editable.insertText(0, '7', 1)
pump(0.5)
check(text(box) == '1', 'a locked box took an edit: ' + text(box))

# Play is heard as the sorted column, Reset as cleared.
press(find(velmora, 'push button', 'Oyna'))
pump(5, lambda: len(shown) >= 1)
row = [text(find(velmora, 'text', 'Sıralı kolonun %d. sayısı' % i)) for i in range(1, 7)]
check(shown[-1:] == [', '.join(row)], 'Play announced %s, the row shows %s' % (shown, row))
press(find(velmora, 'push button', 'Sıfırla'))
pump(5, lambda: len(shown) >= 2)
check(len(shown) == 2 and 'sıfırlandı' in shown[-1], 'Reset announced %s' % shown)

# The About window: a modal dialog with an image and a link that can be
# followed; behind it the main window refuses every action.
press(find(velmora, 'push button', 'Hakkında...'))
pump(1.5)
dialog = find(velmora, 'dialog', 'Hakkında...')
check(dialog is not None, 'the About window is not a dialog')
if dialog is not None:
    check(dialog.getState().contains(pyatspi.STATE_MODAL), 'the About dialog is not modal')
    check(find(dialog, 'image') is not None, 'the icon is not an image')
    link = find(dialog, 'link')
    check(link is not None and link.name.startswith('https://'), 'the web address is not a link')
    if link is not None:
        check('Press' in [link.queryAction().getName(i) for i in range(link.queryAction().nActions)],
              'the link cannot be followed')
    before = text(counter)
    press(find(main, 'push button', 'Oyna'))
    press(find(main, 'push button', 'Hakkında...'))
    press(find(main, 'push button', 'Çıkış'))
    pump(1)
    check(text(counter) == before, 'Play ran behind the About dialog')
    dialogs = [velmora.getChildAtIndex(i) for i in range(velmora.childCount)]
    check(sum(1 for d in dialogs if d is not None and d.getRoleName() == 'dialog') == 1, 'a second About opened')
    press(find(dialog, 'push button', 'Tamam'))
    pump(1)

print('\n'.join('AT-SPI: ' + p for p in problems))
sys.exit(1 if problems else 0)
PYTHON
    kill -0 "$app" 2>/dev/null || fail "AT-SPI: the program ended: $(cat "$work/atspi.log")"
fi

if [ "$failures" -gt 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "desktops ok: openbox, weston and AT-SPI"
