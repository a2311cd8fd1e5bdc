"""pekwm 0.1.18: frames a window but tells no frame (it lists neither
_NET_FRAME_EXTENTS nor _NET_REQUEST_FRAME_EXTENTS): its frame is read from
the window it puts the program's window in. At the map it puts the client
area where the window asked; asked later to move the window, it puts the
corner of its frame there instead, 2 px left and 22 px above where the
client area was asked to stand, whatever the window's gravity (measured
with a plain X client: static and north-west gravity alike). Draws
Minimize, Maximize and Close on every window whatever its Motif hints
say; lists _NET_WM_STATE_MODAL and _NET_WM_ALLOWED_ACTIONS without
keeping either on a window."""
from kinds import X11WindowManager

PACKAGES = 'pekwm'
COST = 70


class Desktop(X11WindowManager):
    command = ('pekwm',)
    frame_before_map = False
    tells_frames = False
    frame_where_client_asked = True
    drawn_buttons = ('Minimize', 'Maximize', 'Close')
    differences = {
        'test_about_offers_only_move_and_close': 'it lists _NET_WM_ALLOWED_ACTIONS but sets them on no window '
                                                 '(none on either window of the program)',
        'test_about_owned_and_modal': 'it lists _NET_WM_STATE_MODAL but drops it when it manages a window (a '
                                      'plain X dialog mapped with MODAL and SKIP_TASKBAR keeps SKIP_TASKBAR alone)',
        'test_about_stays_out_of_taskbar': 'it lists _NET_WM_STATE_MODAL but drops it when it manages a window, '
                                           'before any request',
    }
