"""spectrwm 3.4 (the record swm), tiling: lays out every window but dialogs
whatever its size hints (the fixed-size main window takes the whole
screen under its bar, 1022x748 inside a 1-pixel border), floats the
About window over it; tells no frame in _NET_FRAME_EXTENTS and sets no
work area, so the bar stands inside _NET_WORKAREA; keeps the keyboard on
a window the user clicks, whatever a program asks. Its stock bindings
take Alt with H, S and K (Alt is its modifier): the suite's
configuration uses Super."""
from kinds import X11WindowManager

PACKAGES = 'spectrwm'
COST = 70

LAID_OUT = 'it lays the main window out under its bar at a size of its own, whatever its size hints'
NONE_ACTIVE = ('it leaves _NET_ACTIVE_WINDOW at none once the About window has gone, the keyboard on the main '
               'window, and sets it for no activation then, not even a pager\'s')


class Desktop(X11WindowManager):
    command = ('spectrwm', '-c', '{work}/spectrwm.conf')
    tiling = True
    tiles_whatever_hints = True
    float_toggle = ('Super_L', 't')
    frame_before_map = False
    tells_frames = False
    grants_activation = False
    config = {'spectrwm.conf': 'modkey = Mod4\n'}
    differences = {
        'test_first_picture_centred': LAID_OUT,
        'test_centred_on_every_start': LAID_OUT,
        'test_drawn_whole': LAID_OUT + ' (test_laid_out_window_drawn_whole checks it there)',
        'test_state_refused': LAID_OUT,
        'test_maximise_leaves_size': LAID_OUT,
        'test_about_centred_after_main_moved': LAID_OUT + ': a pager has no room to move it',
        'test_keys_after_modal': NONE_ACTIVE,
        'test_about_closed_from_outside': NONE_ACTIVE,
    }
