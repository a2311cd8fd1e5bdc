"""GNOME's mutter 43 as the X11 window manager (mutter --x11), the window
manager of GNOME Shell's X11 session without the shell, with its stock
settings; replaced by a new copy of itself (mutter --x11 --replace) while
the program runs."""
from kinds import X11WindowManager

PACKAGES = 'mutter dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'mutter', '--x11', '--sm-disable')
    centres_by_gravity = True
    restart = ('replace', {})
