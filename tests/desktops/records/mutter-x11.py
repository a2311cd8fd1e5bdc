"""GNOME's mutter 43 as the X11 window manager (mutter --x11), the window
manager of GNOME Shell's X11 session without the shell, with its stock
settings; replaced by a new copy of itself (mutter --x11 --replace) while
the program runs. It answers _NET_REQUEST_FRAME_EXTENTS before the map,
but frames a new window one pixel right of and a title bar's height
below the place asked with static gravity (asked client 361,220 with a
frame of 0,0,37,0: frame at 362,221), so the window places itself again
once, when it is on the screen. Its D-Bus session starts gvfs, which
mounts a FUSE folder in the run's home."""
from kinds import X11WindowManager

PACKAGES = 'mutter dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'mutter', '--x11', '--sm-disable')
    frame_before_map = False
    restart = ('replace', {})
