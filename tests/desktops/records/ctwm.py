"""ctwm 4.0.3 with its built-in configuration, started without its welcome
picture (which covers the screen for its first seconds): no EWMH at all (an empty
_NET_SUPPORTED: no frame extents, no states, no active window); the
keyboard follows the pointer; places a window where it asks to stand and
adds its title bar above it. Its title bar holds an iconify button at the
left and a resize button at the right on every window, the About window
included, whatever its Motif hints say (the suite's finder of drawn
buttons looks for buttons at the right end only: drawn_buttons is left
unsaid). Its frame is read from the window it puts the program's window
in. When the window that has the keyboard goes, it leaves the keyboard
on no window (focus None) until the pointer moves."""
from kinds import X11WindowManager

PACKAGES = 'ctwm'
COST = 70


class Desktop(X11WindowManager):
    command = ('ctwm', '-W')
    ready = 'redirect'
    ewmh = False
    frame_before_map = False
    tells_frames = False
    differences = {
        'test_state_refused': 'it speaks no EWMH: nothing asks it for a maximise or a full screen',
        'test_maximise_leaves_size': 'it speaks no EWMH: nothing asks it for a maximise',
    }
