"""icewm 3.3: reads the Motif hints in their "all but" form; allows a full
screen (Alt+F11) whatever the hints, which the window asks back."""
from kinds import X11WindowManager

PACKAGES = 'icewm'
COST = 70


class Desktop(X11WindowManager):
    command = ('icewm',)
