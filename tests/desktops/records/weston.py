"""weston 10 on its X11 backend: offers no server-side title bars, so the
program draws its own; places windows itself; its own keys maximise and
fill the screen. It paints with its pixman renderer, named on its command
line: left to itself it takes its GL renderer wherever Mesa's EGL is
installed (by any desktop on the machine), and the suite's outcome must
not depend on what else the machine has."""
from kinds import WaylandCompositor

PACKAGES = 'weston'
COST = 40


class Desktop(WaylandCompositor):
    as_nobody = False
    title_bars = 'program'
    command = ('weston', '--backend=x11-backend.so', '--width=1024', '--height=768', '--socket={socket}',
               '--idle-time=0', '--use-pixman')
    state_keys = {'maximise': ('Super_L', 'Shift_L', 'm'), 'full-screen': ('Super_L', 'Shift_L', 'f')}
    differences = {
        'test_keys_after_modal': 'once the About window goes it leaves the keyboard nowhere: a user clicks first',
        'test_about_centred_after_main_moved': 'it places every new window itself, and xdg-shell gives a window '
                                               'no say in where it goes',
    }
