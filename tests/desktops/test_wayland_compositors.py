"""Velmora natively on Wayland compositors, read from its own protocol
log (WAYLAND_DEBUG=client) and the screen the nested compositor shows:
what it tells the compositor of its size, the compositor's maximise and
full screen refused, its own title bar dragged, the modal About window
closed from the keyboard after a click on the main window and from its
own title bar's Close; sway floating
it (natively and under XWayland); cage's kiosk showing its design; KWin
wearing the desktop's own title bar."""
import re

import pytest

import os
import shutil

from kinds import ABOUT_TITLE, DESIGN_SIZE, MAIN_TITLE, WaylandCompositor, excursions, wayland_design
from processes import Started
from waiting import Timeout, expect, holds, wait_for

GEOMETRY = re.compile(r'-> xdg_surface@\d+\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)')
PROTOCOL_ERROR = re.compile(r'protocol error|does not match|is larger than', re.IGNORECASE)


def geometries(lines):
    return [tuple(int(v) for v in m.groups()) for m in map(GEOMETRY.search, lines) if m]


def design_geometry(desktop):
    return (0, 0) + wayland_design(desktop)


own_title_bar = pytest.mark.where(
    lambda desktop: desktop.kind == 'wayland' and desktop.title_bars == 'program' and not desktop.kiosk)


@own_title_bar
def test_told_fixed_size(desktop, app):
    """Where the program draws its own title bar, it commits its design
    and tells the compositor the size is fixed."""
    wait_for('the window at its design', lambda: design_geometry(desktop) in geometries(app.protocol()),
             seen=lambda: geometries(app.protocol())[-3:])
    lines = app.protocol()
    size = wayland_design(desktop)
    fixed = [l for l in lines if 'set_max_size(%d, %d)' % size in l] and \
        [l for l in lines if 'set_min_size(%d, %d)' % size in l]
    expect(fixed, desktop.name, 'the window shown', 'the minimum and maximum size set to %dx%d' % size,
           '; '.join(l.strip() for l in lines if 'size(' in l)[:400])



@pytest.mark.where(lambda desktop: desktop.state_keys)
@pytest.mark.parametrize('state', ['maximise', 'full-screen'])
def test_compositor_state_refused(desktop, app, state):
    """The compositor's own maximise or full screen, as a user presses it:
    obeyed while the protocol requires it, then the window is back at its
    design, once, and stays."""
    binding = desktop.state_keys[state]
    desktop.focus_main(app)
    before = len(app.protocol())
    desktop.key(*binding)
    home = design_geometry(desktop)

    def back():
        seen = geometries(app.protocol()[before:])
        return seen and seen[-1] == home and excursions(seen, home) >= 1

    wait_for('the window to leave its design and come back', back,
             seen=lambda: geometries(app.protocol()[before:]))
    holds(lambda: geometries(app.protocol()[before:])[-1] == home, 1.5)
    seen = geometries(app.protocol()[before:])
    expect(seen[-1] == home and excursions(seen, home) == 1, desktop.name, '+'.join(binding),
           'one excursion and back at %dx%d' % wayland_design(desktop), 'geometries %s' % seen)
    errors = [l for l in app.protocol() if PROTOCOL_ERROR.search(l)]
    expect(app.process.alive() and not errors, desktop.name, '+'.join(binding), 'the program running, no protocol error',
           errors[:1] or app.process.log_tail())


@own_title_bar
def test_title_bar_drag(desktop, app):
    """The title bar the program draws moves the window when dragged: the
    press hands the move to the compositor, which follows the pointer."""
    design = wait_for('the window to stand still on the screen',
                      lambda: holds(lambda: desktop.design() is not None, 0.5) and desktop.design())
    moved = drag_main_window(desktop, app, design)
    expect(moved, desktop.name, 'title bar drag', 'the window moved by 120,80', desktop.design())


def drag_main_window(desktop, app, design):
    """Drags the main window by its own title bar, 120 pixels right and 80
    down, as a user does; returns its design where it stands then."""
    screen = desktop.screen
    grab = desktop.main_point(design, right=150, down=-12)   # the middle of the title bar
    before = len(app.protocol())
    screen.move_pointer(*grab)
    wait_for('the window to see the pointer', lambda: any(re.search(r'wl_pointer@\d+\.(enter|motion)\(', l)
                                                          for l in app.protocol()[before:]), timeout=30)
    before = len(app.protocol())
    screen.button(True)
    try:
        wait_for('the press to hand the move to the compositor',
                 lambda: any(re.search(r'xdg_toplevel@\d+\.move\(', l) for l in app.protocol()[before:]), timeout=30)
        # weston takes the pointer from the window when its move begins,
        # and a motion it handles before the window's request would start
        # the move from wherever the pointer has got to by then; others
        # keep the window's pointer and move it all the same. The pointer
        # moves once the compositor has taken it, or has fallen quiet.
        def taken():
            lines = app.protocol()[before:]
            asked = next(i for i, l in enumerate(lines) if re.search(r'xdg_toplevel@\d+\.move\(', l))
            if any(re.search(r'wl_pointer@\d+\.leave\(', l) for l in lines[asked:]):
                return True
            count = len(app.protocol())
            return holds(lambda: len(app.protocol()) == count, 1.0)
        wait_for('the compositor to take the pointer for the move', taken, timeout=30)
        screen.move_pointer(grab[0] + 40, grab[1] + 30)
        screen.move_pointer(grab[0] + 120, grab[1] + 80)
    finally:
        screen.button(False)
    return wait_for('the window moved by 120,80', lambda: (lambda d: d is not None and (d.x, d.y) == (
        design.x + 120, design.y + 80) and d)(desktop.design()), timeout=30, seen=desktop.design)


# The About window's client area where it draws its own title bar; the
# bar stands above it and a 1-pixel border around both.
ABOUT_CLIENT = (382, 237)


def about_bar_place(data, look):
    """Where the About window's title bar, drawn active, begins: its
    leftmost and rightmost pixel of the bar's colour (look: the record's
    own_bar) and its top row; None where no such bar is. It is told from
    the main window's by its width: under KDE's stock colours an inactive
    bar has the same colour."""
    from xsession import HEIGHT, WIDTH
    red, green, blue = look['active']
    tolerance = look['tolerance']
    for y in range(HEIGHT - look['height']):
        run = [x for x in range(WIDTH) if all(abs(data[(y * WIDTH + x) * 4 + i] - v) <= tolerance
                                               for i, v in enumerate((blue, green, red)))]
        if len(run) >= ABOUT_CLIENT[0] - 40:
            return run[0], run[-1], y
    return None


@pytest.mark.where(lambda desktop: desktop.kind == 'wayland' and desktop.title_bars == 'program'
                   and not desktop.kiosk)
def test_about_centred_after_main_moved(desktop, app):
    """The About window opens in the middle of the screen, whatever the
    main window's place: dragged 120,80 away from the middle, the main
    window leaves the About window there."""
    from xsession import HEIGHT, WIDTH
    screen = desktop.screen
    design = wait_for('the window to stand still on the screen',
                      lambda: holds(lambda: desktop.design() is not None, 0.5) and desktop.design())
    drag_main_window(desktop, app, design)
    desktop.open_about(app)
    look = desktop.own_bar
    place = wait_for("the About window's title bar, drawn active, standing still", lambda: (lambda p: p and holds(
        lambda: about_bar_place(screen.pixels(), look) == p, 1.0) and p)(about_bar_place(screen.pixels(), look)))
    left, right, top = place
    # The bar spans the client area's width, one pixel in from the
    # surface's edges.
    centre = ((left + right + 1) / 2, top - 1 + (ABOUT_CLIENT[1] + look['height'] + 2) / 2)
    expect(abs(centre[0] - WIDTH / 2) <= 3 and abs(centre[1] - HEIGHT / 2) <= 3, desktop.name,
           'About window after the main window moved', 'centred on the screen (%d, %d) within 3 px' % (
               WIDTH / 2, HEIGHT / 2), 'centred at %s, its bar from x %d to %d at y %d' % (centre, left, right, top))


@pytest.mark.where(lambda desktop: desktop.kind == 'wayland' and not desktop.kiosk)
@pytest.mark.parametrize('key', ['Escape', 'Return'])
def test_modal_keeps_keyboard(desktop, app, key):
    """After a click on the blocked main window the compositor has the
    keyboard where its record says (the About window where it carries out
    the program's request to activate it), and Esc or Enter reach the
    About window and close it."""
    label = desktop.counter_label(app)
    about = desktop.open_about(app)

    # The user clicks once the About window has the keyboard and the
    # program has taken that in. (A click in the same instant reaches the
    # program in one batch with the About window's activation, which Qt
    # folds into none: the main window kept the keyboard all along, as
    # Qt sees it, and nothing asks for it to go on.)
    def about_has_keyboard():
        lines = len(app.protocol())
        return holds(lambda: desktop.keyboard_window(app) == ABOUT_TITLE and len(app.protocol()) == lines, 1.0)

    wait_for('the About window to have the keyboard', about_has_keyboard, timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    desktop.click(app, label)
    expected = {'about': [ABOUT_TITLE], 'main': [MAIN_TITLE], 'either': [ABOUT_TITLE, MAIN_TITLE]}[
        desktop.keyboard_after_click]
    wait_for('the keyboard on %s after the click' % ' or '.join(expected),
             lambda: holds(lambda: desktop.keyboard_window(app) in expected, 1.0), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    desktop.key(key)
    wait_for('%s to close the About window after a click on the main window' % key,
             lambda: desktop.about_gone(app, about), timeout=30)
    errors = [l for l in app.protocol() if PROTOCOL_ERROR.search(l)]
    expect(not errors, desktop.name, 'About window closed', 'no protocol error', errors[:1])


@pytest.mark.where(lambda desktop: desktop.tiling and desktop.kind in ('wayland', 'xwayland'))
def test_floats(desktop, app):
    """A tiling compositor floats the fixed-size windows, at their size."""
    node = wait_for('the main window floating', lambda: desktop.floating(MAIN_TITLE, desktop.shell)
                    and desktop.node(MAIN_TITLE, desktop.shell),
                    seen=lambda: desktop.node(MAIN_TITLE) and desktop.node(MAIN_TITLE).type)
    if desktop.kind == 'xwayland':
        size = (node.window_rect.width, node.window_rect.height)
        expect(size == DESIGN_SIZE, desktop.name, 'main window under XWayland', '%dx%d' % DESIGN_SIZE, '%dx%d' % size)
    desktop.open_about(app)
    wait_for('the About window floating', lambda: desktop.floating(ABOUT_TITLE), timeout=30)


@pytest.mark.where(lambda desktop: desktop.kiosk and desktop.kind == 'wayland')
def test_kiosk_takes_screen(desktop, app):
    """The kiosk gives the window the whole screen; the window takes it,
    asks back once at most, and shows its design in the middle of it: the
    result boxes 28 pixels apart, the first where the design centred in
    1024x768 puts it."""
    wait_for('the window to take the screen', lambda: geometries(app.protocol())[-1:] == [(0, 0, 1024, 768)],
             seen=lambda: geometries(app.protocol())[-3:])
    asked = sum('unset_maximized()' in l for l in app.protocol())
    expect(asked <= 1, desktop.name, 'the kiosk', 'at most one ask to leave the maximised state', '%d asks' % asked)
    # The surface centred: its client area 1 pixel in and under the title
    # bar, the first box 28,238 into it. The screen may still show the
    # picture drawn before the window took the screen, so the design is
    # awaited where it belongs.
    surface = wayland_design(desktop)
    left = (1024 - surface[0]) // 2 + 1 + 28
    top = (768 - surface[1]) // 2 + 1 + desktop.own_bar['height'] + 238

    def centred():
        design = desktop.design()
        return design and 0 <= design.x - left <= 3 and 0 <= design.y - top <= 3 and design

    try:
        design = wait_for('the result row in the middle of the screen', centred, seen=desktop.design)
    except Timeout as timeout:
        expect(False, desktop.name, 'the kiosk', 'the first result box at %d,%d' % (left, top), timeout)
    expect(design.steps == {28}, desktop.name, 'the kiosk', 'result boxes 28 pixels apart', design)


SERVER_SIDE = 2


@pytest.mark.where(lambda desktop: desktop.kind == 'wayland' and desktop.title_bars == 'desktop')
def test_server_side_title_bar(desktop, app):
    """Where the compositor decorates windows, the window leaves its title
    bar to it (as Qt asks: the compositor's choice) and wears the desktop's
    title bar, not one of its own: the compositor answers with server-side
    decoration and the window's surface is its design size, no bar above."""
    wait_for('the window to commit a size', lambda: geometries(app.protocol()))
    wait_for('the compositor to choose the decoration', lambda: [
        l for l in app.protocol() if re.search(r'zxdg_toplevel_decoration_v1@\d+\.configure\(%d\)' % SERVER_SIDE, l)])
    lines = app.protocol()
    client_side = [l for l in lines if re.search(r'zxdg_toplevel_decoration_v1@\d+\.configure\(1\)', l)]
    expect(not client_side, desktop.name, 'decoration', 'no window left to decorate itself', client_side[:2])
    size = geometries(app.protocol())[-1][2:]
    expect(size == DESIGN_SIZE, desktop.name, 'decoration', 'a window of %dx%d without a title bar of its own'
           % DESIGN_SIZE, '%dx%d' % size)


def active_bar_buttons(data, look):
    """The buttons on the title bar drawn active that stands lowest on the
    screen (the About window opens over the main window, a little lower),
    left to right, by their middles: runs of pixel columns at the bar's
    right end where something other than the bar's colour is drawn; None
    where no such bar is. The active bar is told by its colour (look: the
    record's own_bar); under KDE's stock colours an inactive bar has the
    same colour, and the lowest bar is still the About window's while it is
    open."""
    from xsession import HEIGHT, WIDTH
    red, green, blue = look['active']
    tolerance = look['tolerance']

    def bar(x, y):
        offset = (y * WIDTH + x) * 4
        return all(abs(data[offset + i] - v) <= tolerance for i, v in enumerate((blue, green, red)))

    def run_of(y):
        if sum(bar(x, y) for x in range(0, WIDTH, 16)) < 140 // 16:
            return []
        return [x for x in range(0, WIDTH, 2) if bar(x, y)]

    found, above = None, []
    for y in range(HEIGHT - look['height']):
        run = run_of(y)
        if len(run) >= 140 and len(above) < 140:
            found = (y, run)
        above = run
    if found is None:
        return None
    y, run = found
    right = run[-1]
    runs, start = [], None
    for x in range(right - 90, right + 2):
        marked = x <= right and any(not bar(x, row) for row in range(y + 4, y + look['height'] - 4))
        if marked and start is None:
            start = x
        elif not marked and start is not None:
            runs.append(((start + x - 1) // 2, y + look['height'] // 2))
            start = None
    return runs


def decorated(app, title):
    """Whether the program asked the compositor to decorate the window of
    that title (Qt asks for every window with a frame of its own): a
    decoration for its toplevel, asked after the toplevel was made (an
    object's number is taken again once it is gone)."""
    lines = app.protocol()
    toplevel = WaylandCompositor.toplevel_named(app, title)
    made = max(i for i, line in enumerate(lines) if re.search(r'get_toplevel\(new id xdg_toplevel@%s\)' % toplevel, line))
    return any(re.search(r'get_toplevel_decoration\(new id zxdg_toplevel_decoration_v1@\d+, xdg_toplevel@%s\)'
                         % toplevel, line) for line in lines[made:])


@own_title_bar
def test_own_title_bar_offers_only_what_the_window_does(desktop, app):
    """Where the program draws its title bars, the compositor is not asked
    to draw one on either window (KWin's would show Minimize and Close on
    both), and the bars show the buttons the windows offer: Minimize on the
    main window, Close on the About window, which a click on it closes."""
    desktop.focus_main(app)
    look = desktop.own_bar
    main = wait_for("the main window's title bar, drawn active", lambda: active_bar_buttons(
        desktop.screen.pixels(), look) is not None and active_bar_buttons(desktop.screen.pixels(), look))
    about = desktop.open_about(app)

    def about_bar():
        # The main window's bar is drawn inactive while About has the keys.
        buttons = active_bar_buttons(desktop.screen.pixels(), look)
        return buttons is not None and holds(lambda: active_bar_buttons(desktop.screen.pixels(), look) == buttons,
                                             0.5) \
            and (buttons,)

    (on_about,) = wait_for("the About window's title bar, drawn active", about_bar)
    asked = [title for title in (MAIN_TITLE, ABOUT_TITLE) if decorated(app, title)]
    expect(not asked, desktop.name, 'the title bars', 'the compositor asked to decorate neither window',
           'asked for %s' % asked)
    expect(len(main) == 1 and len(on_about) == 1, desktop.name, 'the title bars',
           'Minimize alone on the main window, Close alone on the About window',
           '%d and %d buttons' % (len(main), len(on_about)))
    desktop.click(app, on_about[0])
    wait_for('a click on its Close to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
    expect(holds(app.process.alive, 1.0), desktop.name, 'About window closed from its title bar',
           'the program running', 'it ended: %s' % app.process.log_tail())


# The plain window (tests/support/decoratedwindow.cpp): its client area's
# colour and width, and a title long enough to show at either side of the
# program's window standing over it.
REFERENCE_TITLE = 'A plain window whose title bar the desktop draws, beside the program'
REFERENCE_CLIENT = (255, 0, 255)
REFERENCE_WIDTH = 900
# How near the program's own title bar comes to the desktop's: its height
# in pixels, its colours (the largest difference of a channel) and the
# middle of its title from the middle of the bar.
BAR_HEIGHT_SLACK = 3
BAR_COLOUR_SLACK = 6
TITLE_COLOUR_SLACK = 24
TITLE_CENTRE_SLACK = 3
# Columns at either end of a bar that hold its icon or its buttons, not
# its title.
BAR_ICON_ROOM = 40
BAR_BUTTON_ROOM = 75


def measure_bar(data, left, width, client_top, seen_width=None):
    """The title bar standing on a client area whose top row is
    client_top, between left and left + width, of which the columns up to
    left + seen_width show: its height (the rows above the client area
    wearing the colour of the bar),
    its colour, its title's ink (the pixel farthest from the bar's colour
    between the icon and the buttons) and how far the middle of the title
    stands from the middle of the bar (where the whole bar shows)."""
    from xsession import WIDTH

    def pixel(x, y):
        offset = (y * WIDTH + x) * 4
        return data[offset + 2], data[offset + 1], data[offset]

    # The height is read next to the icon and, where the whole bar shows,
    # next to the buttons too: a title at either end stops one of them.
    columns = [left + BAR_ICON_ROOM - 8]
    if seen_width is None:
        columns.append(left + width - BAR_BUTTON_ROOM - 5)
    colour = pixel(columns[0], client_top - 3)
    height = 0
    for column in columns:
        top = client_top - 1
        while top > 0 and pixel(column, top - 1) == colour:
            top -= 1
        height = max(height, client_top - top)
    top = client_top - height
    far, ink, inked = -1, None, []
    end = left + width - BAR_BUTTON_ROOM if seen_width is None else left + seen_width
    for x in range(left + BAR_ICON_ROOM, end):
        for y in range(top, client_top):
            seen = pixel(x, y)
            distance = max(abs(a - b) for a, b in zip(seen, colour))
            if distance > far:
                far, ink = distance, seen
            if distance > 64:
                inked.append(x)
    offset = (min(inked) + max(inked)) / 2 - (left + (width - 1) / 2) if inked and seen_width is None else None
    return {'height': height, 'colour': colour, 'ink': ink, 'title_offset': offset}


def find_colour_block(data, colour):
    """The top left corner of the first run of 100 pixels of that colour."""
    from xsession import HEIGHT, WIDTH
    pattern = bytes((colour[2], colour[1], colour[0]))
    for y in range(HEIGHT):
        row = bytes(data[y * WIDTH * 4:(y + 1) * WIDTH * 4])
        for x in range(0, WIDTH - 100, 50):
            offset = x * 4
            if row[offset:offset + 3] == pattern:
                while x > 0 and row[(x - 1) * 4:(x - 1) * 4 + 3] == pattern:
                    x -= 1
                if all(row[(x + i) * 4:(x + i) * 4 + 3] == pattern for i in range(100)):
                    return x, y
    return None


def colour_distance(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


@pytest.mark.where(lambda desktop: desktop.kind == 'wayland' and desktop.own_bar_like_desktops)
def test_own_title_bar_looks_like_the_desktops(desktop, app, decorated_window, evidence):
    """The title bar the program draws beside one the desktop draws for a
    plain window (KWin's Breeze): as tall within a few pixels, of the same
    colours, the title in the middle; active beside active and inactive
    beside inactive."""
    design = wait_for('the window to stand still on the screen',
                      lambda: holds(lambda: desktop.design() is not None, 0.5) and desktop.design())
    client_left, client_top = desktop.main_point(design, right=0, down=0)
    copy = desktop.work.file('decorated_window')
    shutil.copy(decorated_window, copy)
    os.chmod(copy, 0o755)
    reference = Started('decorated_window', [copy, REFERENCE_TITLE], desktop.work.log('decorated_window.log'),
                        as_nobody=desktop.as_nobody,
                        env=dict(desktop.env, WAYLAND_DISPLAY=desktop.socket, QT_QPA_PLATFORM='wayland'))
    desktop.processes.append(reference)
    try:
        # The plain window opens with the keyboard in the middle of the
        # screen, over the program's client area but not its title bar.
        block = wait_for('the plain window on the screen', lambda: holds(
            lambda: find_colour_block(desktop.screen.pixels(), REFERENCE_CLIENT) is not None, 0.5)
            and find_colour_block(desktop.screen.pixels(), REFERENCE_CLIENT), seen=reference.log_tail)

        def picture(name):
            data = desktop.screen.pixels()
            evidence.pictures[name] = data
            return data

        data = wait_for('the main window drawn without the keyboard', lambda: holds(
            lambda: desktop.keyboard_window(app) != MAIN_TITLE, 0.5) and picture('plain-window-active'), timeout=30)
        own_inactive = measure_bar(data, client_left, DESIGN_SIZE[0], client_top)
        theirs_active = measure_bar(data, block[0], REFERENCE_WIDTH, block[1])
        # A click gives the program the keyboard and raises its window
        # over the plain one, whose bar then shows left of it.
        desktop.click(app, desktop.main_point(design))
        wait_for('the main window to have the keyboard again', lambda: desktop.keyboard_on_main(app), timeout=30)
        data = wait_for('both bars to stand still', lambda: holds(lambda: True, 0.5) and picture('program-active'))
        own_active = measure_bar(data, client_left, DESIGN_SIZE[0], client_top)
        theirs_inactive = measure_bar(data, block[0], REFERENCE_WIDTH, block[1], seen_width=client_left - 2 - block[0])
        faults = []
        for state, own, theirs in (('active', own_active, theirs_active), ('inactive', own_inactive, theirs_inactive)):
            if abs(own['height'] - theirs['height']) > BAR_HEIGHT_SLACK:
                faults.append('%s: height %d, the desktop\'s %d' % (state, own['height'], theirs['height']))
            if colour_distance(own['colour'], theirs['colour']) > BAR_COLOUR_SLACK:
                faults.append('%s: colour %s, the desktop\'s %s' % (state, own['colour'], theirs['colour']))
            if colour_distance(own['ink'], theirs['ink']) > TITLE_COLOUR_SLACK:
                faults.append('%s: title %s, the desktop\'s %s' % (state, own['ink'], theirs['ink']))
            if own['title_offset'] is None or abs(own['title_offset']) > TITLE_CENTRE_SLACK:
                faults.append('%s: title %s px from the middle' % (state, own['title_offset']))
        print('\n%s: the program\'s title bar, active %s, inactive %s; the desktop\'s, active %s, inactive %s'
              % (desktop.name, own_active, own_inactive, theirs_active, theirs_inactive))
        expect(not faults, desktop.name, 'the title bar beside the desktop\'s', 'alike', '; '.join(faults))
    finally:
        reference.stop()
