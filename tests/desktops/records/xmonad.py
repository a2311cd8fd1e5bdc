"""xmonad 0.17 with its default layout: floats windows of a fixed size and
dialogs where they ask to stand, frames nothing (a 1-pixel border on the
window itself), speaks no EWMH; the keyboard follows the pointer, and
whenever it redraws its layout it gives the keyboard back to the window it
holds focused (the one the user clicked or pointed at), whatever a program
asked since. Its stock bindings take Alt with H and K (Alt is its
modifier); changed the stock way, a configuration it compiles with GHC at
its start, the suite's uses Super."""
from kinds import X11WindowManager

PACKAGES = 'xmonad libghc-xmonad-dev'
COST = 70

FOCUS_BACK = ('after a click on the blocked main window it hands the X focus back to it at each redraw while the '
              'program hands it to the About window; where it ends on the main window, Esc and Enter reach '
              'nothing on some runs')


class Desktop(X11WindowManager):
    command = ('xmonad',)
    needs = ('ghc',)
    ready = 'redirect'
    ewmh = False
    grants_activation = False
    frame_before_map = False
    tells_frames = False
    config = {'home/.config/xmonad/xmonad.hs': '''\
import XMonad
main = xmonad def { modMask = mod4Mask }
'''}
    differences = {
        'test_state_refused': 'it speaks no EWMH: nothing asks it for a maximise or a full screen',
        'test_maximise_leaves_size': 'it speaks no EWMH: nothing asks it for a maximise',
    }
