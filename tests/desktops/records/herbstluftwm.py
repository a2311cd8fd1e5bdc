"""herbstluftwm 0.9.5, tiling, with Debian's autostart but for its Alt
bindings (Super instead: Debian's binds Alt with every letter) and its
panel: floats windows of a fixed size and dialogs and places them itself
(floatplacement=smart, top left), tells the frame in _NET_FRAME_EXTENTS
once it manages the window; keeps the keyboard on a window the user
clicks, whatever a program asks (focus stealing prevention)."""
import re

from kinds import X11WindowManager

PACKAGES = 'herbstluftwm'
COST = 70


def debian_autostart():
    with open('/etc/xdg/herbstluftwm/autostart') as f:
        text = f.read()
    text = re.sub(r'^Mod=Mod1\b.*$', 'Mod=Mod4', text, flags=re.M)
    text = re.sub(r'^panel=.*$', 'panel=/bin/true', text, flags=re.M)
    return text + '\n# The suite knows the autostart has run to its end.\ntouch {ready}\n'


class Desktop(X11WindowManager):
    command = ('herbstluftwm', '--autostart', '{work}/autostart')
    ready = 'file'
    tiling = True
    float_toggle = ('Super_L', 'Shift_L', 'f')
    frame_before_map = False
    grants_activation = False
    config = {'autostart': debian_autostart}
    differences = {
        'test_about_centred_after_main_moved': "it lists a pager's move request (_NET_MOVERESIZE_WINDOW) but "
                                               'leaves the window where it stands',
    }
