"""openbox 3.6: answers the frame request before the map; draws Minimize,
Maximize and Close on every window whatever its Motif hints say (client.c:
"dont let mwm hints kill any buttons"), its Maximize no allowed action, its
Minimize one even on a modal dialog."""
from kinds import X11WindowManager

PACKAGES = 'openbox'
COST = 70


class Desktop(X11WindowManager):
    command = ('openbox', '--sm-disable', '--startup', 'touch {ready}')
    ready = 'file'
    drawn_buttons = ('Minimize', 'Maximize', 'Close')
    differences = {
        'test_about_offers_only_move_and_close': 'it lists minimise among the allowed actions of every window, '
                                                 'whatever its Motif hints; the About window asks a minimise back',
    }
