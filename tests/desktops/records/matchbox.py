"""matchbox-window-manager 1.2, a kiosk-like window manager for small
screens: gives every normal window the whole screen under its title bar
whatever its size hints, and shows a dialog over its owner at the
dialog's own size, the owner still under it; tells no frame in
_NET_FRAME_EXTENTS and lists no request for it."""
from kinds import X11WindowManager

PACKAGES = 'matchbox-window-manager'
COST = 70

WHOLE_SCREEN = 'it gives the main window the whole screen, whatever its size hints'


class Desktop(X11WindowManager):
    command = ('matchbox-window-manager',)
    kiosk = True
    tiles_whatever_hints = True
    frame_before_map = False
    tells_frames = False
    differences = {
        'test_drawn_whole': WHOLE_SCREEN + ' (test_laid_out_window_drawn_whole checks it there)',
        'test_state_refused': WHOLE_SCREEN,
        'test_maximise_leaves_size': WHOLE_SCREEN,
    }
