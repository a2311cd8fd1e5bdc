"""GNOME's mutter 43, nested: offers no server-side title bars, so the
program draws its own; declines the activation token Qt asks with."""
from kinds import WaylandCompositor

PACKAGES = 'mutter dbus-daemon'
COST = 40


class Desktop(WaylandCompositor):
    title_bars = 'program'
    keyboard_after_click = 'main'
    command = ('dbus-run-session', '--', 'mutter', '--nested', '--wayland', '--no-x11', '--wayland-display={socket}')
