"""xfwm4 4.18, without its compositor (the suite reads the screen): reads
the Motif hints in their "all but" form; allows a full screen whatever the
hints, which the window asks back."""
from kinds import X11WindowManager

PACKAGES = 'xfwm4 dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'xfwm4', '--compositor=off')
    centres_by_gravity = True
