"""The program on the X11 platform, on sway's XWayland display: sway takes
requests to activate a window and does not carry them out."""
from kinds import SwayXWayland

PACKAGES = 'sway xwayland python3-i3ipc'
COST = 20


class Desktop(SwayXWayland):
    pass
