"""Velmora under X11 window managers, driven as a user and a taskbar
would: where its frames stand, what the window manager's own close,
maximise, full screen and minimise do to it, the modal About window
keeping the keyboard, the About window closed by the window manager or
destroyed, and a main window destroyed from outside."""
import pytest

from kinds import ABOUT_TITLE, DESIGN_SIZE, MAIN_TITLE, excursions
from processes import cpu_ticks
from waiting import expect, holds, wait_for
from xsession import HEIGHT, WIDTH, _gone, find_design

on_x11 = pytest.mark.where(lambda desktop: desktop.kind == 'x11')
speaking_ewmh = pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.ewmh)


def uncovered_point(desktop, main, about):
    """A point of the main window's frame the About window does not cover."""
    mx, my, mw, mh = desktop.frame(main)
    ax, ay, aw, ah = desktop.frame(about)
    if my + mh > ay + ah + 6:
        return mx + 20, my + mh - 4
    return mx + 20, my + 4


@on_x11
@pytest.mark.parametrize('which', ['main', 'about'])
def test_first_picture_centred(desktop, app, which):
    """Both frames end in the middle of the work area, within 2 px. Where
    the window manager tells the frame before the map, they stand there
    from the first picture on (the frame at the map, from the MapNotify
    event) and stay; where it places windows itself, tells the frame late
    or not at all, after one move at most."""
    screen = desktop.screen
    window, title = app.main, MAIN_TITLE
    if which == 'about':
        window, title = desktop.open_about(app), ABOUT_TITLE
    first, _ = wait_for('the first picture of %s (its map and frame)' % title,
                        lambda: desktop.first_picture(window)[0]
                        and desktop.first_picture(window))

    def still():
        frame = desktop.frame(window)
        return frame is not None and holds(lambda: desktop.frame(window) == frame, 1.5) and frame

    now = wait_for('the frame of %s to stand still' % title, still, timeout=30)
    moves = desktop.first_picture(window)[1]
    area = screen.work_area()
    if desktop.frame_before_map or desktop.centres_by_gravity:
        expect(first.centred_in(area), desktop.name, '%s window in the first picture' % which,
               'its frame centred in the work area %s within 2 px' % (area,), 'frame %s' % (first,))
        expect(now == first and not moves, desktop.name, '%s window after the first picture' % which,
               'the frame to stay at %s' % (first,), 'moves to %s, now %s' % (moves, now))
    else:
        allowed = 2 if desktop.frame_where_client_asked and which == 'main' else 1
        expect(now.centred_in(area) and len(moves) <= allowed, desktop.name, '%s window once framed' % which,
               'its frame centred in the work area %s within 2 px, after %d move(s) at most' % (area, allowed),
               'first %s, moves %s, now %s' % (first, moves, now))


def placed_itself(screen):
    """The program's main window, once the program has given it its first
    place: WM_NORMAL_HINTS with a position of the program's asking."""
    window = screen.window_named(MAIN_TITLE)
    hints = screen.prop(window, 'WM_NORMAL_HINTS') if window is not None else None
    return hints is not None and len(hints) > 0 and hints[0] & (USER_POSITION | PROGRAM_POSITION) and window


def at_rest(pid, seconds=0.5):
    """Whether the process uses no CPU time for a while."""
    ticks = cpu_ticks(pid)
    return holds(lambda: cpu_ticks(pid) == ticks, seconds)


# ICCCM's flags of a position in WM_NORMAL_HINTS.
USER_POSITION, PROGRAM_POSITION = 1, 4


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.centres_by_gravity)
def test_first_picture_centred_before_the_answer(desktop, launch):
    """On a busy machine the window manager may answer the request for the
    frame only once the window has been shown: here it is held back from
    the program's start until the window has taken its place. The first
    picture stands in the middle all the same, and the program waited
    for nothing meanwhile."""
    screen = desktop.screen
    with desktop.held_back():
        app = launch()
        main = wait_for('the program to place its window while the window manager is held back',
                        lambda: placed_itself(screen), seen=app.process.log_tail)
        # And done with its show: the program at rest for half a second.
        wait_for('the program to be at rest after its show',
                 lambda: at_rest(app.pid), seen=app.process.log_tail)
    screen.watch(main)
    first, _ = wait_for('the first picture of %s (its map and frame)' % MAIN_TITLE,
                        lambda: desktop.first_picture(main)[0] and desktop.first_picture(main))
    area = screen.work_area()
    expect(first.centred_in(area), desktop.name, 'main window in the first picture, the answer held back',
           'its frame centred in the work area %s within 2 px' % (area,), 'frame %s' % (first,))
    now = standing_still(desktop, main, MAIN_TITLE)
    expect(now == first, desktop.name, 'main window after the first picture, the answer held back',
           'the frame to stay at %s' % (first,), 'now %s' % (now,))


def standing_still(desktop, window, title):
    """The window's frame once it has stood still for a moment and a half."""
    def still():
        frame = desktop.frame(window)
        return frame is not None and holds(lambda: desktop.frame(window) == frame, 1.5) and frame

    return wait_for('the frame of %s to stand still' % title, still, timeout=30)


# How often a test starts the program, and opens the About window in each.
STARTS, OPENINGS = 5, 2


@on_x11
def test_centred_on_every_start(desktop, launch):
    """Started again and again, the main window ends with its frame in the
    middle of the work area, and so does the About window at each opening.
    A window manager that shows a window before it has moved the frame to
    the place asked (kwin_x11) must not make the window reckon its place
    from the frame's passing place: moved by the whole way from where it
    already stood, it landed twice as far, in the bottom-right corner, on
    some starts and not on others."""
    screen = desktop.screen
    for start in range(STARTS):
        app = launch()
        main = desktop.wait_shown(app)
        area = screen.work_area()
        now = standing_still(desktop, main, MAIN_TITLE)
        expect(now.centred_in(area), desktop.name, 'main window of start %d' % (start + 1),
               'its frame centred in the work area %s within 2 px' % (area,), 'frame %s' % (now,))
        for opening in range(OPENINGS):
            about = desktop.open_about(app)
            now = standing_still(desktop, about, ABOUT_TITLE)
            expect(now.centred_in(area), desktop.name, 'About window of start %d, opening %d' % (
                start + 1, opening + 1), 'its frame centred in the work area %s within 2 px' % (area,),
                'frame %s' % (now,))
            desktop.key('Escape')
            wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
        app.stop()
        wait_for('the window of start %d gone' % (start + 1), lambda: not screen.viewable(main))


@speaking_ewmh
def test_about_centred_after_main_moved(desktop, app):
    """The About window opens in the middle of the work area whatever the
    main window's place: moved by a pager 200 pixels left and 150 up, the
    main window leaves the About window there (a window manager that
    places a dialog over its owner would put it elsewhere)."""
    screen = desktop.screen
    if '_NET_MOVERESIZE_WINDOW' not in screen.supported():
        pytest.skip('it takes no move request from a pager')
    home = wait_for('the main window to stand still', lambda: (lambda f: f and holds(
        lambda: desktop.frame(app.main) == f, 1.0) and f)(desktop.frame(app.main)))
    x, y = home[0] - 200, home[1] - 150
    # x and y given, as a pager asks (source 2), for the frame's top left
    # corner (static gravity places the client; north-west the frame).
    screen.client_message(app.main, '_NET_MOVERESIZE_WINDOW', [1 | (1 << 8) | (1 << 9) | (2 << 12), x, y, 0, 0])
    wait_for('the main window moved away from the middle', lambda: (lambda f: f is not None and f[:2] != home[:2]
                                                                    and f)(desktop.frame(app.main)),
             timeout=30, seen=lambda: desktop.frame(app.main))
    about = desktop.open_about(app)
    now = standing_still(desktop, about, ABOUT_TITLE)
    area = screen.work_area()
    expect(now.centred_in(area), desktop.name, 'About window after the main window moved to %s'
           % (desktop.frame(app.main),), 'its frame centred in the work area %s within 2 px' % (area,),
           'frame %s' % (now,))


@on_x11
def test_about_has_keyboard(desktop, app):
    """Alt+H gives the About window the keyboard, and it stands over its
    owner: transient for the main window."""
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30,
             seen=lambda: 'active 0x%x, focus 0x%x' % (desktop.screen.active() or 0, desktop.screen.focus() or 0))
    owner = desktop.screen.prop(about, 'WM_TRANSIENT_FOR')
    expect(owner is not None and owner[0] == app.main.id, desktop.name, 'About window',
           'transient for the main window', 'WM_TRANSIENT_FOR %s, main window 0x%x' % (owner, app.main.id))


@on_x11
def test_closes_refused(desktop, app):
    """Alt+F4 and the window manager's close leave the main window and the
    program."""
    screen = desktop.screen
    desktop.focus_main(app)
    screen.key('Alt_L', 'F4')
    screen.close_request(app.main, desktop.ewmh)
    stayed = holds(lambda: screen.viewable(app.main) and app.process.alive(), 1.5)
    expect(stayed, desktop.name, 'Alt+F4 and the window manager close', 'the main window to stay open',
           'viewable %s, program alive %s' % (screen.viewable(app.main), app.process.alive()))


STATES = {
    'maximise': ('_NET_WM_STATE_MAXIMIZED_VERT', '_NET_WM_STATE_MAXIMIZED_HORZ'),
    'full screen': ('_NET_WM_STATE_FULLSCREEN',),
}
# How often a test asks for each state in a row: a refusal holds every
# time, not only the first.
REQUESTS = 10



def refused(desktop, app, state, stays=1.0):
    """Asks the window manager for a state as a taskbar does and waits
    until the window is back at its design size and place and stays there
    for `stays` seconds; returns the sizes it took meanwhile."""
    screen = desktop.screen
    home = desktop.frame(app.main)
    before = len(screen.sizes_of(app.main))
    screen.state_request(app.main, *STATES[state])

    def back():
        return (screen.size(app.main) == DESIGN_SIZE and desktop.frame(app.main) == home
                and not set(screen.atoms_of(app.main, '_NET_WM_STATE')) & set(STATES[state]))

    wait_for('the window back at %dx%d and at %s after the %s request' % (DESIGN_SIZE + (home, state)),
             lambda: holds(back, stays),
             seen=lambda: 'sizes %s, frame %s, state %s' % (screen.sizes_of(app.main)[before:],
                                                            desktop.frame(app.main),
                                                            screen.atoms_of(app.main, '_NET_WM_STATE')))
    return screen.sizes_of(app.main)[before:]


@speaking_ewmh
@pytest.mark.parametrize('state', list(STATES))
def test_state_refused(desktop, app, state):
    """Ten maximise or full-screen requests in a row from a taskbar: after
    each, the window is back at its design size and place with no such
    state left, with one excursion at most and no back and forth; and the
    program runs on."""
    wait_for('the window to stand still', lambda: holds(lambda: desktop.frame(app.main) is not None, 1.0))
    for request in range(REQUESTS):
        # The next request comes once the window is back and has stayed a
        # moment (long enough for the window manager to have acted on the
        # last one); after the last, a while.
        sizes = refused(desktop, app, state, stays=1.0 if request == REQUESTS - 1 else 0.5)
        expect(excursions(sizes, DESIGN_SIZE) <= 1, desktop.name, '%s request %d' % (state, request + 1),
               'the window back at %dx%d with at most one excursion' % DESIGN_SIZE, 'sizes %s' % sizes)
    expect(app.process.alive(), desktop.name, '%d %s requests' % (REQUESTS, state), 'the program running', 'it ended')


@speaking_ewmh
def test_maximise_leaves_size(desktop, app):
    """Told the window cannot be maximised, the window manager refuses a
    maximise itself: the size never changes."""
    wait_for('the window to stand still', lambda: holds(lambda: desktop.frame(app.main) is not None, 1.0))
    sizes = refused(desktop, app, 'maximise')
    expect(not [s for s in sizes if s != DESIGN_SIZE], desktop.name, 'maximise request',
           'the size to stay %dx%d' % DESIGN_SIZE, 'sizes %s' % sizes)


MWM_HINTS_FUNCTIONS, MWM_HINTS_DECORATIONS = 1, 2
MWM_FUNC_ALL, MWM_FUNC_MINIMIZE, MWM_FUNC_MAXIMIZE, MWM_FUNC_CLOSE = 1, 8, 16, 32
MWM_DECOR_ALL, MWM_DECOR_MINIMIZE, MWM_DECOR_MAXIMIZE = 1, 32, 64


def motif_offers(hints, flag, everything, bit):
    """Whether _MOTIF_WM_HINTS leave the bit offered (no hint: offered)."""
    if hints is None or len(hints) < 3 or not hints[0] & flag:
        return True
    field = hints[1] if flag == MWM_HINTS_FUNCTIONS else hints[2]
    return bool(field & bit) != bool(field & everything)


@on_x11
def test_offers_no_maximize(desktop, app):
    """The main window offers move and minimise, no maximise: its Motif
    hints say so, and the window manager's allowed actions follow where it
    keeps them."""
    screen = desktop.screen
    hints = screen.prop(app.main, '_MOTIF_WM_HINTS')
    hints = list(hints) if hints is not None else None
    functions = motif_offers(hints, MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE)
    decorations = motif_offers(hints, MWM_HINTS_DECORATIONS, MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE)
    expect(not functions and not decorations, desktop.name, 'Motif hints of the main window',
           'no maximise function and no maximise button', '_MOTIF_WM_HINTS %s' % hints)
    if '_NET_WM_ALLOWED_ACTIONS' not in screen.supported():
        return
    allowed = wait_for('the allowed actions', lambda: screen.atoms_of(app.main, '_NET_WM_ALLOWED_ACTIONS') or ['none'])
    maximise = [a for a in allowed if 'MAXIMIZE' in a]
    expect(not maximise, desktop.name, 'allowed actions of the main window', 'no maximise', ', '.join(allowed))


@on_x11
def test_about_owned_and_modal(desktop, app):
    """The About window is a modal dialog; minimised, it comes back as
    soon as the waiting main window takes the keyboard."""
    screen = desktop.screen
    about = desktop.open_about(app)
    if '_NET_WM_STATE_MODAL' in screen.supported():
        state = screen.atoms_of(about, '_NET_WM_STATE')
        expect('_NET_WM_STATE_MODAL' in state, desktop.name, 'About window', 'modal', '_NET_WM_STATE %s' % state)
    kind = screen.atoms_of(about, '_NET_WM_WINDOW_TYPE')
    expect(kind[:1] == ['_NET_WM_WINDOW_TYPE_DIALOG'], desktop.name, 'About window', 'a dialog',
           '_NET_WM_WINDOW_TYPE %s' % kind)
    # Minimised as a taskbar does, then the waiting main window given the
    # keyboard: the About window is back, shown as a normal window, and
    # stays.
    screen.minimise(about)
    if desktop.ewmh:
        screen.activate(app.main)
    else:
        x, y, width, height = desktop.frame(app.main)
        screen.move_pointer(x + width // 2, y + height // 2)
    back = wait_for('the About window shown again', lambda: holds(
        lambda: screen.viewable(about) and list(screen.prop(about, 'WM_STATE') or [0])[:1] == [1], 1.5), timeout=30,
        seen=lambda: 'WM_STATE %s' % screen.prop(about, 'WM_STATE'))
    expect(back, desktop.name, 'About window minimised', 'back as soon as the main window is activated',
           'WM_STATE %s' % screen.prop(about, 'WM_STATE'))


@speaking_ewmh
def test_about_back_from_minimised_with_keyboard(desktop, app):
    """Minimised as a taskbar or a drawn Minimize does, the About window
    comes straight back with the keyboard: Esc closes it, and nothing else
    need be clicked first (KWin left the keyboard on no window)."""
    screen = desktop.screen
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    screen.minimise(about)
    wait_for('the About window back, with the keyboard', lambda: holds(
        lambda: screen.viewable(about) and desktop.keyboard_on_about(app, about), 1.0), timeout=30,
        seen=lambda: 'viewable %s, %s' % (screen.viewable(about), desktop.keyboard_seen(app)))
    desktop.key('Escape')
    wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)


def plays_after_about(desktop, app, what):
    """Once the About window has gone, the program runs on and the main
    window takes the keys: Alt+O plays (a key pressed in the instant the
    desktop hands the keyboard over may be lost, as for a user, who presses
    again: three presses at most)."""
    screen = desktop.screen
    expect(holds(lambda: app.process.alive() and screen.viewable(app.main), 1.0), desktop.name, what,
           'the program running with its main window', 'running %s, main window viewable %s: %s' % (
               app.process.alive(), screen.viewable(app.main), app.process.log_tail()))
    wait_for('the main window to have the keyboard again', lambda: desktop.keyboard_on_main(app), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    for _press in range(3):
        desktop.key('Alt_L', 'o')
        if not holds(lambda: desktop.drawn_numbers() < 6, 10):
            break
    expect(desktop.drawn_numbers() == 6, desktop.name, 'Alt+O after ' + what, 'six numbers drawn on the board',
           '%d drawn' % desktop.drawn_numbers())


@on_x11
@pytest.mark.parametrize('how', ['close request', 'destroyed'])
def test_about_closed_from_outside(desktop, app, how):
    """The window manager's close (its Close button, Alt+F4, a taskbar's
    Close) closes the About window as OK does, and so does another program
    that destroys it (xdotool windowclose): the program runs on and the
    main window takes the keys again."""
    screen = desktop.screen
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    if how == 'destroyed':
        screen.destroy(about)
    else:
        screen.close_request(about, desktop.ewmh)
    wait_for('the About window to go after the %s' % how, lambda: desktop.about_gone(app, about), timeout=30)
    plays_after_about(desktop, app, 'the About window %s' % ('destroyed' if how == 'destroyed' else 'closed'))


@on_x11
def test_about_offers_only_move_and_close(desktop, app):
    """The About window offers no minimise and no maximise, and keeps its
    Close: its Motif hints say so, and the window manager's allowed actions
    follow where it keeps them."""
    screen = desktop.screen
    about = desktop.open_about(app)
    hints = screen.prop(about, '_MOTIF_WM_HINTS')
    hints = list(hints) if hints is not None else None
    offered = {name: motif_offers(hints, flag, everything, bit) for name, flag, everything, bit in (
        ('minimise', MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_MINIMIZE),
        ('maximise', MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_MAXIMIZE),
        ('close', MWM_HINTS_FUNCTIONS, MWM_FUNC_ALL, MWM_FUNC_CLOSE),
        ('minimise button', MWM_HINTS_DECORATIONS, MWM_DECOR_ALL, MWM_DECOR_MINIMIZE),
        ('maximise button', MWM_HINTS_DECORATIONS, MWM_DECOR_ALL, MWM_DECOR_MAXIMIZE))}
    expect([name for name, on in offered.items() if on] == ['close'], desktop.name, 'Motif hints of the About window',
           'close alone offered', '_MOTIF_WM_HINTS %s' % hints)
    if '_NET_WM_ALLOWED_ACTIONS' not in screen.supported():
        return
    allowed = wait_for('the allowed actions', lambda: screen.atoms_of(about, '_NET_WM_ALLOWED_ACTIONS') or ['none'])
    unwanted = [a for a in allowed if 'MAXIMIZE' in a or 'MINIMIZE' in a]
    expect(not unwanted and '_NET_WM_ACTION_CLOSE' in allowed, desktop.name, 'allowed actions of the About window',
           'close, no minimise and no maximise', ', '.join(allowed))


@speaking_ewmh
@pytest.mark.parametrize('state', ['maximise', 'full screen'])
def test_about_stays_out_of_taskbar(desktop, app, state):
    """A taskbar asks for the About window maximised or full screen: the
    window refuses it, whatever it takes (awesome keeps a maximised state
    until the window is withdrawn and mapped again), and stays a modal
    window out of the task bar."""
    screen = desktop.screen
    about = desktop.open_about(app)
    wait_for('the About window to stand still', lambda: holds(lambda: desktop.frame(about) is not None, 1.0))
    size = screen.size(about)
    screen.state_request(about, *STATES[state])

    def back():
        return (screen.viewable(about) and screen.size(about) == size
                and not set(screen.atoms_of(about, '_NET_WM_STATE')) & set(STATES[state]))

    wait_for('the About window back at %dx%d after the %s request' % (size + (state,)), lambda: holds(back, 1.5),
             seen=lambda: 'size %s, state %s' % (screen.size(about), screen.atoms_of(about, '_NET_WM_STATE')))
    states = screen.atoms_of(about, '_NET_WM_STATE')
    # A window manager keeps the states it knows of (herbstluftwm writes
    # the property anew with its own alone).
    wanted = [s for s in ['_NET_WM_STATE_SKIP_TASKBAR', '_NET_WM_STATE_MODAL'] if s in screen.supported()]
    expect(set(wanted) <= set(states), desktop.name, 'About window after the %s request' % state,
           'still %s' % ', '.join(wanted), '_NET_WM_STATE %s' % states)


def title_bar_buttons(desktop, window):
    """The middles of the buttons the window manager draws at the right end
    of the frame's title bar, left to right: runs of pixel columns that
    differ from the bar's plain background (a column near its left end,
    past the icon). Where the buttons stand on a ground of their own
    (pekwm), all that differs is one run from the bar to the frame's right
    edge: the buttons are then the runs that differ from that ground (the
    column most often seen in it), the frame's edge aside. The bar is what
    of the frame stands above the client area, told or not."""
    screen = desktop.screen
    fx, fy, fw, fh = desktop.frame(window)
    top = -window.translate_coords(screen.root, 0, 0).y - fy
    data = screen.pixels()
    from xsession import WIDTH

    def column(x):
        return bytes(b for y in range(fy + 2, fy + top - 2) for b in data[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 3])

    def runs_unlike(plain, scanned):
        runs, start = [], None
        for x in scanned:
            differs = x < fx + fw - 2 and column(x) != plain
            if differs and start is None:
                start = x
            elif not differs and start is not None:
                runs.append((start, x - 1))
                start = None
        return runs

    runs = runs_unlike(column(fx + 40), range(fx + fw - 90, fx + fw - 1))
    if len(runs) == 1 and runs[0][1] == fx + fw - 3:
        ground = range(runs[0][0], fx + fw - 1)
        seen = [column(x) for x in ground]
        runs = [run for run in runs_unlike(max(seen, key=seen.count), ground) if run[1] < fx + fw - 3]
    return [((first + last) // 2, fy + top // 2) for first, last in runs]


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.drawn_buttons)
def test_drawn_buttons_change_nothing(desktop, app):
    """A window manager that draws buttons whatever the window's hints say:
    a click on each that the window does not offer (Maximize, Close) leaves
    the window open at its design size and the program running."""
    screen = desktop.screen
    wait_for('the main window framed', lambda: holds(lambda: desktop.frame(app.main) is not None, 1.0))
    buttons = title_bar_buttons(desktop, app.main)
    expect(len(buttons) == len(desktop.drawn_buttons), desktop.name, "the main window's title bar",
           ', '.join(desktop.drawn_buttons), '%d buttons' % len(buttons))
    for name, point in zip(desktop.drawn_buttons, buttons):
        if name == 'Minimize':
            continue
        before = len(screen.sizes_of(app.main))
        screen.click(*point)
        stays = holds(lambda: screen.viewable(app.main) and screen.size(app.main) == DESIGN_SIZE, 1.5)
        expect(stays and app.process.alive(), desktop.name, 'a click on the drawn %s' % name,
               'the window open at %dx%d, the program running' % DESIGN_SIZE,
               'sizes %s, viewable %s, running %s' % (screen.sizes_of(app.main)[before:], screen.viewable(app.main),
                                                      app.process.alive()))


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and 'Close' in desktop.drawn_buttons)
def test_about_title_bar_close(desktop, app):
    """A click on the Close the window manager draws at the right end of
    the About window's title bar closes it; the main window goes on."""
    screen = desktop.screen
    about = desktop.open_about(app)
    wait_for('the About window framed', lambda: holds(lambda: desktop.frame(about) is not None, 1.0))
    buttons = title_bar_buttons(desktop, about)
    expect(bool(buttons), desktop.name, "the About window's title bar", 'buttons at its right end', 'none')
    screen.click(*buttons[-1])
    wait_for('a click on the drawn Close to close the About window', lambda: desktop.about_gone(app, about),
             timeout=30)
    plays_after_about(desktop, app, 'the About window closed from its title bar')


@on_x11
@pytest.mark.parametrize('key', ['Escape', 'Return'])
def test_modal_keeps_keyboard(desktop, app, key):
    """After a click on the blocked main window the About window keeps the
    keyboard: Esc, or Enter, closes it."""
    screen = desktop.screen
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30)
    screen.click(*uncovered_point(desktop, app.main, about))
    wait_for('the About window to have the keyboard after a click on the main window, and keep it',
             lambda: holds(lambda: desktop.keyboard_on_about(app, about), 1.0), timeout=30,
             seen=lambda: 'active 0x%x, focus 0x%x' % (screen.active() or 0, screen.focus() or 0))
    screen.key(key)
    wait_for('%s to close the About window' % key, lambda: not screen.viewable(about), timeout=30)


@on_x11
def test_destroyed_from_outside(desktop, app):
    """Another program destroys the main window (xdotool windowclose does
    so): the program ends, with status 0, rather than run on without it."""
    desktop.screen.destroy(app.main)
    wait_for('the program to end', app.process.ended, timeout=30, seen=app.process.log_tail)
    expect(app.process.returncode() == 0, desktop.name, 'main window destroyed', 'the program ends with status 0',
           'status %s: %s' % (app.process.returncode(), app.process.log_tail()))


def laid_out_picture(desktop, window):
    """How the screen shows a window laid out at a size of the window
    manager's own: None while it has its design size; else 'whole' where
    its design, found by its row of result boxes, stands in the middle and
    every pixel of the window around it is the background the design shows
    just inside its top-left corner (no black of a part never drawn, no
    controls of an earlier picture), or what is wrong."""
    screen = desktop.screen
    size = screen.size(window)
    origin = _gone(lambda: window.translate_coords(screen.root, 0, 0))
    if size is None or origin is None or size == DESIGN_SIZE:
        return None
    width, height = size
    x0, y0 = -origin.x, -origin.y
    dx, dy = x0 + (width - DESIGN_SIZE[0]) // 2, y0 + (height - DESIGN_SIZE[1]) // 2
    data = screen.pixels()

    def pixel(x, y):
        return data[(y * WIDTH + x) * 4:(y * WIDTH + x) * 4 + 3]

    background = pixel(dx + 3, dy + 3)
    wrong = 0
    for y in range(max(y0, 0), min(y0 + height, HEIGHT)):
        row = data[y * WIDTH * 4:(y + 1) * WIDTH * 4]
        inside = dy <= y < dy + DESIGN_SIZE[1]
        spans = [(x0, dx), (dx + DESIGN_SIZE[0], x0 + width)] if inside else [(x0, x0 + width)]
        for start, end in spans:
            start, end = max(start, 0), min(end, WIDTH)
            span = row[start * 4:end * 4]
            if all(span[c::4] == background[c:c + 1] * (end - start) for c in range(3)):
                continue
            wrong += sum(1 for x in range(end - start) if span[x * 4:x * 4 + 3] != background)
    design = find_design(data)
    # The first result box's inside stands 29,240 into the design.
    centred = design is not None and abs(design.x - (dx + 29)) <= 3 and abs(design.y - (dy + 240)) <= 3
    problems = []
    if wrong:
        problems.append('%d pixels outside the design unlike its background %s' % (wrong, background.hex()))
    if not centred:
        problems.append('%s, not at %d,%d' % (design, dx + 29, dy + 240))
    return '; '.join(problems) or 'whole'


def drawn_whole_laid_out(desktop, window, what):
    seen = lambda: '%s, size %s' % (laid_out_picture(desktop, window), desktop.screen.size(window))
    wait_for('%s: the window laid out and drawn whole' % what,
             lambda: holds(lambda: laid_out_picture(desktop, window) == 'whole', 1.0), timeout=30, seen=seen)


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.tiles_whatever_hints)
def test_laid_out_window_drawn_whole(desktop, app):
    """A window manager that lays out the fixed-size main window at a size
    of its own: the window is drawn whole at that size, its design once in
    the middle and the rest its plain background, with no black of a part
    never drawn and no second picture of the controls; and so again after
    the About window has stood over it and closed."""
    drawn_whole_laid_out(desktop, app.main, 'the main window shown')
    about = desktop.open_about(app)
    wait_for('the About window framed', lambda: holds(lambda: desktop.screen.viewable(about), 1.0), timeout=30)
    desktop.key('Escape')
    wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
    drawn_whole_laid_out(desktop, app.main, 'the About window closed')


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.float_toggle)
def test_floated_again_centred(desktop, app):
    """The user tiles the main window with the window manager's key, where
    it floats, and floats it again: tiled, it is drawn whole with its
    design in the middle; floated again, it stands at its design size with
    its frame in the middle of the work area."""
    screen = desktop.screen
    standing_still(desktop, app.main, MAIN_TITLE)
    if screen.size(app.main) == DESIGN_SIZE:
        desktop.focus_main(app)
        desktop.key(*desktop.float_toggle)
    drawn_whole_laid_out(desktop, app.main, 'tiled by the window manager')
    desktop.focus_main(app)
    desktop.key(*desktop.float_toggle)
    area = screen.work_area()

    def centred():
        frame = desktop.frame(app.main)
        return (screen.size(app.main) == DESIGN_SIZE and frame is not None and frame.centred_in(area)
                and holds(lambda: desktop.frame(app.main) == frame, 1.0))

    wait_for('floated again: the window at %dx%d with its frame centred in the work area %s within 2 px'
             % (DESIGN_SIZE + (area,)), centred, timeout=30,
             seen=lambda: 'size %s, frame %s' % (screen.size(app.main), desktop.frame(app.main)))


# The About window's client area, as designed.
ABOUT_SIZE = (382, 237)


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.kiosk)
def test_kiosk_about_over_main(desktop, app):
    """A kiosk-like window manager gives the main window the whole screen;
    the About window, a dialog of it, opens at its own size over it, not
    over the whole screen, with the main window still shown under it; once
    it closes, the main window is drawn whole again."""
    screen = desktop.screen
    drawn_whole_laid_out(desktop, app.main, 'the main window shown')
    about = desktop.open_about(app)

    def over_main():
        frame = desktop.frame(about)
        return (frame is not None and screen.size(about) == ABOUT_SIZE and frame[2] < WIDTH and frame[3] < HEIGHT
                and screen.viewable(app.main) and list(screen.prop(app.main, 'WM_STATE') or [0])[:1] == [1])

    wait_for('the About window at %dx%d over the main window, which stays shown' % ABOUT_SIZE,
             lambda: holds(over_main, 1.0), timeout=30,
             seen=lambda: 'About %s in frame %s, main window viewable %s, WM_STATE %s' % (
                 screen.size(about), desktop.frame(about), screen.viewable(app.main),
                 screen.prop(app.main, 'WM_STATE')))
    desktop.key('Escape')
    wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
    drawn_whole_laid_out(desktop, app.main, 'the About window closed')


@pytest.mark.where(lambda desktop: desktop.kind == 'x11' and desktop.restart is not None)
def test_centred_after_window_manager_restart(desktop, app):
    """The window manager restarts, or is replaced by a new copy of itself,
    while the About window is open: the new one frames both windows anew,
    and both end with their frames in the middle of the work area again.
    awesome took each client's place for its frame's and every restart
    moved the window up by its title bar; a new kwin_x11 put a taller
    title bar on and left the frame above the middle. It stands last in
    the file: the tests after it would meet the window manager started
    afresh."""
    screen = desktop.screen
    about = desktop.open_about(app)
    windows = ((app.main, MAIN_TITLE), (about, ABOUT_TITLE))
    before = {}
    for window, title in windows:
        standing_still(desktop, window, title)
        before[title] = screen.toplevel_of(window).id
    desktop.restart_window_manager()
    area = screen.work_area()
    for window, title in windows:
        def framed_anew():
            frame = screen.toplevel_of(window)
            return frame is not None and frame.id not in (before[title], window.id) and screen.viewable(window)

        wait_for('%s framed by the new window manager' % title, framed_anew, timeout=60,
                 seen=lambda: screen.toplevel_of(window))
        now = standing_still(desktop, window, title)
        expect(now.centred_in(area), desktop.name, '%s window after the window manager started afresh' % title,
               'its frame centred in the work area %s within 2 px' % (area,), 'frame %s' % (now,))
