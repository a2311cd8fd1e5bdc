"""GNOME's mutter 43, nested: offers no server-side title bars, so the
program draws its own; carries out the program's request to activate a
window only while the request's token is fresh, so on a busy machine the
keyboard may stay where the user clicked."""
from kinds import WaylandCompositor

PACKAGES = 'mutter dbus-daemon'
COST = 40


class Desktop(WaylandCompositor):
    title_bars = 'program'
    keyboard_after_click = 'either'
    command = ('dbus-run-session', '--', 'mutter', '--nested', '--wayland', '--no-x11', '--wayland-display={socket}')
    differences = {
        'test_about_centred_after_main_moved': 'without GNOME Shell it opens the About window in the top-left '
                                               'corner, and xdg-shell gives a window no say in where it goes',
    }
