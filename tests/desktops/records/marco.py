"""MATE's marco 1.26, a window manager of metacity's line, with its stock
settings (its compositor on) as MATE's session runs it. Replaced by a new
copy of itself (marco --replace) while the program runs, as a MATE user
does to mend a stuck desktop: the old one gives the windows back to the
root, the new one frames them where it finds them."""
from kinds import X11WindowManager

PACKAGES = 'marco mate-settings-daemon-common dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'marco')
    centres_by_gravity = True
    restart = ('replace', {})
