"""fvwm3 1.0.6 with its stock configuration (a panel on the right, which
the work area leaves out): tells the frame in _NET_FRAME_EXTENTS once it
has framed the window, takes no request for it before. Its stock
configuration asks it to respect no Motif hints (neither the MwmFunctions
nor the MwmDecor style, no button marked MwmDecorMin or MwmDecorMax:
fvwm3styles(1)): it draws its menu button at the left and Minimize,
Maximize and Close at the right of every window, the About window
included, and lists minimise and maximise among the allowed actions of
every window. Its three buttons at the right stand boxed side by side
under a border with handles near the corners, where the suite's finder
of drawn buttons tells them apart from the bar no better than as two:
drawn_buttons is left unsaid."""
from kinds import X11WindowManager

PACKAGES = 'fvwm3'
COST = 70


class Desktop(X11WindowManager):
    command = ('fvwm3',)
    frame_before_map = False
    differences = {
        'test_offers_no_maximize': 'its stock configuration respects no Motif hints: it lists maximise among the '
                                   'allowed actions of every window; the window asks a maximise back',
        'test_about_offers_only_move_and_close': 'its stock configuration respects no Motif hints: it lists '
                                                 'minimise and maximise among the allowed actions of every window',
    }
