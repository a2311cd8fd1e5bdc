"""What Velmora does the same way on every desktop: Exit ends it with
status 0, it stays idle while nobody uses it, and after the modal About
window closes the keyboard is the main window's again."""
import time

import pytest

from desktops import DESKTOPS
from processes import cpu_ticks
from waiting import expect, holds, wait_for

EVERY = [name for name in DESKTOPS if name != 'atspi']


@pytest.mark.desktops(*EVERY)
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

    wait_for('the program to come to rest', quiet)
    return pid


@pytest.mark.desktops(*EVERY)
def test_idle(desktop, app):
    """Shown and left alone, the program uses no processor time, and on
    Wayland says nothing to the compositor."""
    wayland = desktop.kind == 'wayland'
    pid = settled(desktop, app)
    lines, ticks = len(app.protocol()), cpu_ticks(pid)
    # The measure is what five seconds of a user's absence cost.
    time.sleep(5)
    spent, said = cpu_ticks(pid) - ticks, len(app.protocol()) - lines
    expect(spent <= 2, desktop.name, 'idle for 5 s', 'at most 2 ticks of processor time', '%d ticks' % spent)
    if wayland:
        expect(said == 0, desktop.name, 'idle for 5 s', 'no protocol message', '%d: %s' % (
            said, ' | '.join(app.protocol()[lines:lines + 5])))


@pytest.mark.desktops(*EVERY)
@pytest.mark.parametrize('desktop', [n for n in EVERY if n not in ('cage', 'weston')], indirect=True,
                         scope='session')
def test_keys_after_modal(desktop, app):
    """Alt+H, a click on the main window's counter label, Esc: the About
    window closes, the desktop hands the main window the keyboard, and
    Alt+O then plays (six numbers light up). (weston leaves the keyboard
    nowhere once the About window goes: a user clicks first there.)"""
    label = desktop.counter_label(app)
    about = desktop.open_about(app)
    wait_for('the About window to have the keyboard', lambda: desktop.keyboard_on_about(app, about), timeout=30)
    desktop.click(app, label)
    # The click handled: the About window has kept the keyboard a while.
    wait_for('the About window to keep the keyboard after the click',
             lambda: holds(lambda: desktop.keyboard_on_about(app, about), 1.0), timeout=30)
    desktop.key('Escape')
    wait_for('Esc to close the About window', lambda: desktop.about_gone(app, about), timeout=30)
    wait_for('the main window to have the keyboard again', lambda: desktop.keyboard_on_main(app), timeout=30)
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
        try:
            wait_for('six numbers on the board', lambda: desktop.drawn_numbers() >= 6, timeout=10)
            break
        except AssertionError:
            pass
    seen = desktop.drawn_numbers()
    expect(seen == 6, desktop.name, 'Alt+O after the About window closed', 'six numbers drawn on the board',
           '%d drawn after three presses' % seen)
