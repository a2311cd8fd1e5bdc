"""spectrwm 3.4, tiling: lays out every window but dialogs whatever its
size hints (the fixed-size main window takes the whole screen under its
bar, 1022x748 inside a 1-pixel border), floats the About window over it;
tells no frame in _NET_FRAME_EXTENTS and sets no work area, so the bar
stands inside _NET_WORKAREA. Its stock bindings take Alt with H, S and K
(Alt is its modifier): the suite's configuration uses Super."""
from kinds import X11WindowManager

PACKAGES = 'spectrwm'
COST = 70

LAID_OUT = 'it lays the main window out under its bar at a size of its own, whatever its size hints'


class Desktop(X11WindowManager):
    command = ('spectrwm', '-c', '{work}/spectrwm.conf')
    tiling = True
    tiles_whatever_hints = True
    frame_before_map = False
    tells_frames = False
    config = {'spectrwm.conf': 'modkey = Mod4\n'}
    differences = {
        'test_first_picture_centred': LAID_OUT,
        'test_centred_on_every_start': LAID_OUT,
        'test_drawn_whole': LAID_OUT + ' (test_laid_out_window_drawn_whole checks it there)',
        'test_state_refused': LAID_OUT,
        'test_maximise_leaves_size': LAID_OUT,
    }
