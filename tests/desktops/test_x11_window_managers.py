"""Velmora under X11 window managers, driven as a user and a taskbar
would: where its frames stand in the first picture, what the window
manager's own close, maximise, full screen and minimise do to it, and the
modal About window keeping the keyboard."""
import pytest

from desktops import ABOUT_TITLE, DESIGN_SIZE, MAIN_TITLE, X11_NAMES
from waiting import expect, holds, wait_for

on_x11 = pytest.mark.desktops(*X11_NAMES)


def open_about(desktop, app):
    screen = desktop.screen
    desktop.focus_main(app)
    screen.key('Alt_L', 'h')
    return wait_for('Alt+H to show the About window', lambda: screen.window(ABOUT_TITLE))


def uncovered_point(screen, main, about):
    """A point of the main window's frame the About window does not cover."""
    mx, my, mw, mh = screen.frame(main)
    ax, ay, aw, ah = screen.frame(about)
    if my + mh > ay + ah + 6:
        return mx + 20, my + mh - 4
    return mx + 20, my + 4


def first_picture(desktop, window, title):
    screen = desktop.screen
    first, _ = wait_for('the first picture of %s (its map and frame extents)' % title,
                        lambda: screen.first_picture(window)[0] and screen.first_picture(window))
    # Where the check is that nothing happens, the frame is watched a while.
    holds(lambda: screen.frame(window) == first, 1.5)
    return first, screen.first_picture(window)[1], screen.frame(window)


# Window managers that offer to tell a window its frame before it maps
# and never answer: the program places the window again once the frame
# appears on it, one move at most.
FRAMES_AFTER_THE_MAP = ('fluxbox',)


@on_x11
@pytest.mark.parametrize('desktop', X11_NAMES, indirect=True, scope='session')
@pytest.mark.parametrize('which', ['main', 'about'])
def test_first_picture_centred(desktop, app, which):
    """Both frames stand in the middle of the work area from the first
    picture on (the frame at the map, from the MapNotify event), and stay;
    where the window manager tells the frame only once it has framed the
    window, they stand there after one move at most."""
    screen = desktop.screen
    window, title = app.main, MAIN_TITLE
    if which == 'about':
        window, title = open_about(desktop, app), ABOUT_TITLE
    first, moves, now = first_picture(desktop, window, title)
    area = screen.work_area()
    if desktop.name in FRAMES_AFTER_THE_MAP:
        def settled():
            frame = screen.frame(window)
            return frame is not None and holds(lambda: screen.frame(window) == frame, 1.5) and frame
        now = wait_for('the frame of %s to stand still' % title, settled, timeout=30)
        moves = screen.first_picture(window)[1]
        expect(now.centred_in(area) and len(moves) <= 1, desktop.name, '%s window once framed' % which,
               'its frame centred in the work area %s within 2 px, after one move at most' % (area,),
               'first %s, moves %s, now %s' % (first, moves, now))
        return
    expect(first.centred_in(area), desktop.name, '%s window in the first picture' % which,
           'its frame centred in the work area %s within 2 px' % (area,), 'frame %s' % (first,))
    expect(now == first and not moves, desktop.name, '%s window after the first picture' % which,
           'the frame to stay at %s' % (first,), 'moves to %s, now %s' % (moves, now))


@on_x11
def test_closes_refused(desktop, app):
    """Alt+F4 and a taskbar's close leave the main window and the program."""
    screen = desktop.screen
    desktop.focus_main(app)
    screen.key('Alt_L', 'F4')
    screen.close_request(app.main)
    stayed = holds(lambda: screen.viewable(app.main) and app.process.alive(), 1.5)
    expect(stayed, desktop.name, 'Alt+F4 and the window manager close', 'the main window to stay open',
           'viewable %s, program alive %s' % (screen.viewable(app.main), app.process.alive()))


STATES = {
    'maximise': ('_NET_WM_STATE_MAXIMIZED_VERT', '_NET_WM_STATE_MAXIMIZED_HORZ'),
    'full screen': ('_NET_WM_STATE_FULLSCREEN',),
}


def sizes_after(desktop, app, state):
    """Asks the window manager for a state as a taskbar does and returns
    the sizes the window took, once it is back at its design size and
    stays there."""
    screen = desktop.screen
    before = len(screen.sizes_of(app.main))
    screen.state_request(app.main, *STATES[state])
    wait_for('the window back at %dx%d after the %s request' % (DESIGN_SIZE + (state,)),
             lambda: holds(lambda: screen.size(app.main) == DESIGN_SIZE, 2.0),
             seen=lambda: screen.sizes_of(app.main)[before:])
    return screen.sizes_of(app.main)[before:]


def excursions(sizes):
    count, away = 0, False
    for size in sizes:
        if size != DESIGN_SIZE and not away:
            count += 1
        away = size != DESIGN_SIZE
    return count


@on_x11
@pytest.mark.parametrize('state', list(STATES))
def test_state_refused(desktop, app, state):
    """A maximise or full screen from the window manager leaves the window
    at its design size: back there, with one excursion at most and no back
    and forth."""
    sizes = sizes_after(desktop, app, state)
    expect(excursions(sizes) <= 1, desktop.name, state + ' request',
           'the window back at %dx%d with at most one excursion' % DESIGN_SIZE, 'sizes %s' % sizes)
    expect(app.process.alive(), desktop.name, state + ' request', 'the program running', 'it ended')


@pytest.mark.parametrize('desktop', [n for n in X11_NAMES if n != 'fluxbox'], indirect=True, scope='session')
def test_maximise_leaves_size(desktop, app):
    """Told the window cannot be maximised, the window manager refuses a
    maximise itself: the size never changes. (fluxbox carries out a
    maximise whatever the window says; there the window asks its size back,
    which test_state_refused holds to one excursion.)"""
    sizes = sizes_after(desktop, app, 'maximise')
    expect(not [s for s in sizes if s != DESIGN_SIZE], desktop.name, 'maximise request',
           'the size to stay %dx%d' % DESIGN_SIZE, 'sizes %s' % sizes)


MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE = 1, 16
MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE = 1, 64


def motif_offers(hints, flag, everything, bit):
    """Whether _MOTIF_WM_HINTS leave the bit offered (no hint: offered)."""
    if hints is None or len(hints) < 3 or not hints[0] & flag:
        return True
    field = hints[1] if flag == MWM_HINTS_FUNCTIONS else hints[2]
    return bool(field & bit) != bool(field & everything)


@on_x11
def test_offers_no_maximize(desktop, app):
    """The main window offers move and minimise, no maximise: its Motif
    hints say so, and the window manager's allowed actions follow."""
    screen = desktop.screen
    hints = screen.prop(app.main, '_MOTIF_WM_HINTS')
    hints = list(hints) if hints is not None else None
    functions = motif_offers(hints, MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE)
    decorations = motif_offers(hints, MWM_HINTS_DECORATIONS, MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE)
    expect(not functions and not decorations, desktop.name, 'Motif hints of the main window',
           'no maximise function and no maximise button', '_MOTIF_WM_HINTS %s' % hints)
    allowed = wait_for('the allowed actions', lambda: screen.atoms_of(app.main, '_NET_WM_ALLOWED_ACTIONS') or ['none'])
    maximise = [a for a in allowed if 'MAXIMIZE' in a]
    expect(not maximise, desktop.name, 'allowed actions of the main window', 'no maximise',
           ', '.join(allowed))


@on_x11
def test_about_owned_and_modal(desktop, app):
    """The About window is tied to the main window and modal; the window
    manager's close leaves it open, and minimised it comes back as soon as
    the waiting main window is activated."""
    screen = desktop.screen
    about = open_about(desktop, app)
    owner = screen.prop(about, 'WM_TRANSIENT_FOR')
    expect(owner is not None and owner[0] == app.main.id, desktop.name, 'About window', 'transient for the main window',
           'WM_TRANSIENT_FOR %s, main window 0x%x' % (owner, app.main.id))
    state = screen.atoms_of(about, '_NET_WM_STATE')
    expect('_NET_WM_STATE_MODAL' in state, desktop.name, 'About window', 'modal', '_NET_WM_STATE %s' % state)
    screen.close_request(about)
    expect(holds(lambda: screen.viewable(about), 1.5), desktop.name, 'window manager close of the About window',
           'the About window to stay open', 'it closed')
    # Minimised as a taskbar does, then the waiting main window activated:
    # the About window is back, shown as a normal window, and stays.
    screen.minimise(about)
    screen.activate(app.main)
    back = wait_for('the About window shown again', lambda: holds(
        lambda: screen.viewable(about) and list(screen.prop(about, 'WM_STATE') or [0])[:1] == [1], 1.5), timeout=30)
    expect(back, desktop.name, 'About window minimised', 'back as soon as the main window is activated',
           'WM_STATE %s' % screen.prop(about, 'WM_STATE'))


def title_bar_buttons(screen, window):
    """The middles of the buttons the window manager draws at the right end
    of the frame's title bar, left to right: runs of pixel columns that
    differ from the bar's plain background (a column near its left end,
    past the icon)."""
    fx, fy, fw, fh = screen.frame(window)
    top = screen.extents(window)[2]
    data = screen.pixels()
    from xsession import WIDTH

    def column(x):
        return bytes(b for y in range(fy + 2, fy + top - 2) for b in data[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 3])

    plain = column(fx + 40)
    runs, start = [], None
    for x in range(fx + fw - 90, fx + fw - 1):
        differs = x < fx + fw - 2 and column(x) != plain
        if differs and start is None:
            start = x
        elif not differs and start is not None:
            runs.append(((start + x - 1) // 2, fy + top // 2))
            start = None
    return runs


@pytest.mark.desktops('openbox')
def test_drawn_buttons_change_nothing(desktop, app):
    """openbox draws Minimize, Maximize and Close on the main window whatever
    its hints say (its Maximize is no allowed action there). A click on its
    Maximize and on its Close leaves the window open at its design size and
    the program running."""
    screen = desktop.screen
    wait_for('the main window framed', lambda: screen.frame(app.main))
    holds(lambda: screen.frame(app.main) is not None, 1.0)
    buttons = title_bar_buttons(screen, app.main)
    expect(len(buttons) == 3, desktop.name, "the main window's title bar", 'Minimize, Maximize and Close',
           '%d buttons' % len(buttons))
    for name, point in zip(('Maximize', 'Close'), buttons[1:]):
        before = len(screen.sizes_of(app.main))
        screen.click(*point)
        stays = holds(lambda: screen.viewable(app.main) and screen.size(app.main) == DESIGN_SIZE, 1.5)
        expect(stays and app.process.alive(), desktop.name, 'a click on the drawn %s' % name,
               'the window open at %dx%d, the program running' % DESIGN_SIZE,
               'sizes %s, viewable %s, running %s' % (screen.sizes_of(app.main)[before:], screen.viewable(app.main),
                                                      app.process.alive()))


@on_x11
@pytest.mark.parametrize('key', ['Escape', 'Return'])
def test_modal_keeps_keyboard(desktop, app, key):
    """After a click on the blocked main window the About window keeps the
    keyboard: Esc, or Enter, closes it."""
    screen = desktop.screen
    about = open_about(desktop, app)
    wait_for('the About window to be active', lambda: screen.active() == about.id, timeout=30)
    screen.click(*uncovered_point(screen, app.main, about))
    wait_for('the About window active after a click on the main window, and staying so',
             lambda: holds(lambda: screen.active() == about.id, 1.0),
             timeout=30, seen=lambda: '_NET_ACTIVE_WINDOW 0x%x' % (screen.active() or 0))
    screen.key(key)
    wait_for('%s to close the About window' % key, lambda: not screen.viewable(about), timeout=30)
