"""twm 1.0.10: no EWMH at all (no frame extents, no states, no active
window); the keyboard follows the pointer; places a window where it asks
to stand and adds its title bar above it. Its frame is read from the
window it puts the program's window in."""
from kinds import X11WindowManager

PACKAGES = 'twm xfonts-base'
COST = 70


class Desktop(X11WindowManager):
    command = ('twm', '-f', '{work}/twmrc')
    ready = 'redirect'
    ewmh = False
    frame_before_map = False
    tells_frames = False
    config = {'twmrc': '''\
TitleFont "fixed"
ResizeFont "fixed"
MenuFont "fixed"
IconFont "fixed"
IconManagerFont "fixed"
NoGrabServer
RandomPlacement
DecorateTransients
UsePPosition "on"
'''}
    differences = {
        'test_state_refused': 'it speaks no EWMH: nothing asks it for a maximise or a full screen',
        'test_maximise_leaves_size': 'it speaks no EWMH: nothing asks it for a maximise',
    }
