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

from kinds import ABOUT_TITLE, DESIGN_SIZE, MAIN_TITLE, WAYLAND_DESIGN, WaylandCompositor, excursions
from waiting import Timeout, expect, holds, wait_for

GEOMETRY = re.compile(r'-> xdg_surface@\d+\.set_window_geometry\((-?\d+), (-?\d+), (\d+), (\d+)\)')
PROTOCOL_ERROR = re.compile(r'protocol error|does not match|is larger than', re.IGNORECASE)


def geometries(lines):
    return [tuple(int(v) for v in m.groups()) for m in map(GEOMETRY.search, lines) if m]


def design_geometry():
    return (0, 0) + WAYLAND_DESIGN


own_title_bar = pytest.mark.where(
    lambda desktop: desktop.kind == 'wayland' and desktop.title_bars == 'program' and not desktop.kiosk)


@own_title_bar
def test_told_fixed_size(desktop, app):
    """Where the program draws its own title bar, it commits its design
    and tells the compositor the size is fixed."""
    wait_for('the window at its design', lambda: design_geometry() in geometries(app.protocol()),
             seen=lambda: geometries(app.protocol())[-3:])
    lines = app.protocol()
    fixed = [l for l in lines if 'set_max_size(%d, %d)' % WAYLAND_DESIGN in l] and \
        [l for l in lines if 'set_min_size(%d, %d)' % WAYLAND_DESIGN in l]
    expect(fixed, desktop.name, 'the window shown', 'the minimum and maximum size set to %dx%d' % WAYLAND_DESIGN,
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
    home = design_geometry()

    def back():
        seen = geometries(app.protocol()[before:])
        return seen and seen[-1] == home and excursions(seen, home) >= 1

    wait_for('the window to leave its design and come back', back,
             seen=lambda: geometries(app.protocol()[before:]))
    holds(lambda: geometries(app.protocol()[before:])[-1] == home, 1.5)
    seen = geometries(app.protocol()[before:])
    expect(seen[-1] == home and excursions(seen, home) == 1, desktop.name, '+'.join(binding),
           'one excursion and back at %dx%d' % WAYLAND_DESIGN, 'geometries %s' % seen)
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


# The surface of the About window where it draws its own title bar: its
# client area of 382x237 with the bar above and a 1-pixel border around.
ABOUT_SURFACE = (384, 263)


def active_bar_place(data):
    """Where the one title bar drawn active on the screen begins: its
    leftmost and rightmost pixel of the bar's colour and its top row; None
    where no such bar is."""
    from xsession import HEIGHT, WIDTH
    blue, green, red = ACTIVE_BAR[2], ACTIVE_BAR[1], ACTIVE_BAR[0]
    for y in range(HEIGHT - 24):
        run = [x for x in range(WIDTH) if all(abs(data[(y * WIDTH + x) * 4 + i] - v) <= 8
                                               for i, v in enumerate((blue, green, red)))]
        if len(run) >= 280:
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
    place = wait_for("the About window's title bar, drawn active, standing still", lambda: (lambda p: p and holds(
        lambda: active_bar_place(screen.pixels()) == p, 1.0) and p)(active_bar_place(screen.pixels())))
    left, right, top = place
    # The bar spans the client area's width, one pixel in from the
    # surface's edges.
    centre = ((left + right + 1) / 2, top - 1 + ABOUT_SURFACE[1] / 2)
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


@pytest.mark.where(lambda desktop: desktop.kiosk)
def test_kiosk_takes_screen(desktop, app):
    """The kiosk gives the window the whole screen; the window takes it,
    asks back once at most, and shows its design in the middle of it: the
    result boxes 28 pixels apart, the first where the design centred in
    1024x768 puts it."""
    wait_for('the window to take the screen', lambda: geometries(app.protocol())[-1:] == [(0, 0, 1024, 768)],
             seen=lambda: geometries(app.protocol())[-3:])
    asked = sum('unset_maximized()' in l for l in app.protocol())
    expect(asked <= 1, desktop.name, 'the kiosk', 'at most one ask to leave the maximised state', '%d asks' % asked)
    # The surface (304x391) centred: its client area 1 pixel in and under
    # the 24-pixel title bar, the first box 28,238 into it. The screen may
    # still show the picture drawn before the window took the screen, so
    # the design is awaited where it belongs.
    left, top = (1024 - WAYLAND_DESIGN[0]) // 2 + 1 + 28, (768 - WAYLAND_DESIGN[1]) // 2 + 25 + 238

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


# The title bar the program draws holds the keyboard's window in its
# palette's highlight (Qt's own palette: 48, 140, 198); a window that
# does not have the keys draws its bar in another colour.
ACTIVE_BAR = (48, 140, 198)


def active_bar_buttons(data):
    """The buttons on the one title bar drawn active on the screen, left to
    right, by their middles: runs of pixel columns at the bar's right end
    where something other than the bar's colour is drawn; None where no
    such bar is."""
    from xsession import HEIGHT, WIDTH
    blue, green, red = ACTIVE_BAR[2], ACTIVE_BAR[1], ACTIVE_BAR[0]

    def bar(x, y):
        offset = (y * WIDTH + x) * 4
        return all(abs(data[offset + i] - v) <= 8 for i, v in enumerate((blue, green, red)))

    for y in range(HEIGHT - 24):
        run = [x for x in range(0, WIDTH, 2) if bar(x, y)]
        if len(run) < 140:
            continue
        right = run[-1]
        runs, start = [], None
        for x in range(right - 90, right + 2):
            marked = x <= right and any(not bar(x, row) for row in range(y + 4, y + 20))
            if marked and start is None:
                start = x
            elif not marked and start is not None:
                runs.append(((start + x - 1) // 2, y + 12))
                start = None
        return runs
    return None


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
    main = wait_for("the main window's title bar, drawn active", lambda: active_bar_buttons(desktop.screen.pixels())
                    is not None and active_bar_buttons(desktop.screen.pixels()))
    about = desktop.open_about(app)

    def about_bar():
        # The main window's bar is drawn inactive while About has the keys.
        buttons = active_bar_buttons(desktop.screen.pixels())
        return buttons is not None and holds(lambda: active_bar_buttons(desktop.screen.pixels()) == buttons, 0.5) \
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
