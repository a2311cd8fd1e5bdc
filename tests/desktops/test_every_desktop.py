"""What Velmora does the same way on every desktop: Exit ends it with
status 0, it stays idle while nobody uses it, after the modal About window
closes the keyboard is the main window's again, and every start shows the
window whole."""
import time

import pytest

from kinds import DESIGN_SIZE
from processes import cpu_ticks
from waiting import expect, holds, wait_for
from xsession import WIDTH, find_design

with_windows = pytest.mark.where(lambda desktop: desktop.kind != 'atspi')


@with_windows
def test_exit_ends_with_status_0(desktop, app):
    desktop.focus_main(app)
    desktop.key('Alt_L', 'k')
    wait_for('Alt+K to end the program', app.process.ended, seen=app.process.log_tail)
    expect(app.process.returncode() == 0, desktop.name, 'Alt+K', 'the program ends with status 0',
           'status %s: %s' % (app.process.returncode(), app.process.log_tail()))


def settled(desktop, app):
    """Waits until the program is at rest: no processor time and no
    protocol message for a second."""
    pid = desktop.program_pid(app) if hasattr(desktop, 'program_pid') else app.pid

    def quiet():
        lines, ticks = len(app.protocol()), cpu_ticks(pid)
        return holds(lambda: len(app.protocol()) == lines and cpu_ticks(pid) == ticks, 1.0)

    wait_for('the program to come to rest', quiet, seen=lambda: '%d ticks' % cpu_ticks(pid))
    return pid


@with_windows
def test_idle(desktop, app):
    """Shown and left alone, the program uses no processor time, and on
    Wayland says nothing to the compositor."""
    pid = settled(desktop, app)
    lines, ticks = len(app.protocol()), cpu_ticks(pid)
    # The measure is what five seconds of a user's absence cost.
    time.sleep(5)
    spent, said = cpu_ticks(pid) - ticks, len(app.protocol()) - lines
    expect(spent <= 2, desktop.name, 'idle for 5 s', 'at most 2 ticks of processor time', '%d ticks' % spent)
    if desktop.kind == 'wayland':
        expect(said == 0, desktop.name, 'idle for 5 s', 'no protocol message', '%d: %s' % (
            said, ' | '.join(app.protocol()[lines:lines + 5])))


@with_windows
def test_keys_after_modal(desktop, app):
    """Alt+H, a click on the main window's counter label, Esc: the About
    window closes, the desktop hands the main window the keyboard, and
    Alt+O then plays (six numbers light up)."""
    label = desktop.counter_label(app)
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    desktop.click(app, label)
    # The click handled: the About window has kept the keyboard a while.
    wait_for('the About window to keep the keyboard after the click',
             lambda: holds(lambda: desktop.keyboard_on_about(app, about), 1.0), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    desktop.key('Escape')
    wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
    wait_for('the main window to have the keyboard again', lambda: desktop.keyboard_on_main(app), timeout=30,
             seen=lambda: desktop.keyboard_seen(app))
    expect(desktop.drawn_numbers() == 0, desktop.name, 'before Alt+O', 'no number drawn on the board',
           '%d' % desktop.drawn_numbers())
    # The user presses Alt+O once the program is at rest, not in the
    # instant the About window went.
    settled(desktop, app)
    # A key pressed in the instant the desktop hands the keyboard over may
    # be lost as it would be for a user, who presses again: three presses
    # at most. Keys that stay dead fail.
    for _press in range(3):
        desktop.key('Alt_L', 'o')
        if holds(lambda: desktop.drawn_numbers() < 6, 10):
            continue
        break
    seen = desktop.drawn_numbers()
    expect(seen == 6, desktop.name, 'Alt+O after the About window closed', 'six numbers drawn on the board',
           '%d drawn after three presses' % seen)


STARTS = 5


def client_picture(screen, window):
    """The window's client area as the screen shows it, as rows of pixels,
    whether the design found on the screen stands inside it, and the
    screen's pixels."""
    origin = window.translate_coords(screen.root, 0, 0)
    x, y = -origin.x, -origin.y
    data = screen.pixels()
    width, height = DESIGN_SIZE
    rows = [data[((y + row) * WIDTH + x) * 4:((y + row) * WIDTH + x + width) * 4] for row in range(height)]
    design = find_design(data)
    inside = design is not None and x <= design.x < x + width and y <= design.y < y + height
    return rows, inside, data


def differing_rows(picture, reference):
    return sum(1 for row, expected in zip(picture, reference) if row != expected)


@pytest.mark.where(lambda desktop: desktop.kind == 'x11')
def test_drawn_whole(desktop, launch, evidence):
    """Started again and again, the window shows its whole design every
    time, once it stands where it stays: its row of result boxes, and the
    picture of the first start. (awesome's frames, of another depth than
    the window, lost the first picture of a window moved while it framed
    it: a blank window but for the focused button.)"""
    screen = desktop.screen

    reference = None
    for start in range(STARTS):
        app = launch()
        main = desktop.wait_shown(app)

        def whole():
            where = desktop.frame(main)
            if where is None:
                return None
            picture, designed, data = client_picture(screen, main)
            if not designed:
                return None
            # The same picture at the same place for a second: not one
            # caught between a move and the repaint after it.
            if not holds(lambda: desktop.frame(main) == where and client_picture(screen, main)[0] == picture, 1.0):
                return None
            # Whether the window is active yet may change how its focused
            # button looks, and nothing else.
            if reference is None or differing_rows(picture, reference[0]) <= 40:
                return picture, data
            return None

        def unlike():
            if reference is None:
                return 'no row of result boxes in the window'
            return 'no row of result boxes in the window, or a picture unlike the first start\'s in %d rows' % (
                differing_rows(client_picture(screen, main)[0], reference[0]))

        picture = wait_for('start %d: the window drawn whole where it stays' % (start + 1), whole, seen=unlike)
        if reference is None:
            reference = picture
            # Kept beside a later start's failure, to hold its screen against.
            evidence.pictures['screen-of-start-1'] = picture[1]
        app.stop()
        wait_for('the window of start %d gone' % (start + 1), lambda: not screen.viewable(main))
