"""metacity 3.46, without its compositor: under load its compositor left
the program's window unpainted in about half of the launches (the frame
drawn, the contents black), and the suite reads the screen."""
from kinds import X11WindowManager

PACKAGES = 'metacity dbus-daemon'
COST = 70


class Desktop(X11WindowManager):
    command = ('dbus-run-session', '--', 'metacity', '--no-composite')
    centres_by_gravity = True
