"""fluxbox 1.3.5: lists _NET_REQUEST_FRAME_EXTENTS and never answers it,
frames a window after the map; carries out a maximise or full screen
whatever the hints say and deletes _NET_WM_STATE when the last state goes.
Its style's wallpaper runs fbsetbg, which, where it cannot set it, says so
in a window of its own that may come up over the program's at any
time: the suite's overlay sets no wallpaper."""
from kinds import X11WindowManager

PACKAGES = 'fluxbox'
COST = 70


class Desktop(X11WindowManager):
    command = ('fluxbox',)
    frame_before_map = False
    config = {'home/.fluxbox/overlay': 'background: none\n'}
    differences = {
        'test_maximise_leaves_size': 'it maximises whatever the window says; the window asks its size back '
                                     '(test_state_refused holds it to one excursion)',
    }
