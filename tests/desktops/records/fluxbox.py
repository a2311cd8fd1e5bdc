"""fluxbox 1.3.5: lists _NET_REQUEST_FRAME_EXTENTS and never answers it,
frames a window after the map; carries out a maximise or full screen
whatever the hints say and deletes _NET_WM_STATE when the last state goes."""
from kinds import X11WindowManager

PACKAGES = 'fluxbox'
COST = 70


class Desktop(X11WindowManager):
    command = ('fluxbox',)
    frame_before_map = False
    differences = {
        'test_maximise_leaves_size': 'it maximises whatever the window says; the window asks its size back '
                                     '(test_state_refused holds it to one excursion)',
    }
