"""awesome 4.3 with Debian's configuration (Super is its modifier): floats
windows of a fixed size, frames them in frames of a depth other than the
window's, adds the title bar after it manages a window, and keeps a
maximised state whatever the window asks (awful.ewmh merges a request to
leave it into nothing)."""
from kinds import X11WindowManager

PACKAGES = 'awesome'
COST = 70


def debian_configuration():
    with open('/etc/xdg/awesome/rc.lua') as f:
        return f.read() + '\n-- The suite knows the configuration has run to its end.\nio.open("{ready}", "w"):close()\n'


class Desktop(X11WindowManager):
    command = ('awesome', '--config', '{work}/rc.lua')
    ready = 'file'
    frame_before_map = False
    # Super+Ctrl+R, Debian's binding for awesome.restart().
    restart = ('keys', 'Super_L', 'Control_L', 'r')
    config = {'rc.lua': debian_configuration}
