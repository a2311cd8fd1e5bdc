"""i3 4.22, tiling: floats windows of a fixed size and dialogs, placing a
floating window where it asked to stand with i3's frame around it; tells no
frame in _NET_FRAME_EXTENTS and lists no request for it. Debian's stock
configuration takes Alt with H, S and K: the suite's uses the Super key."""
from kinds import X11WindowManager

PACKAGES = 'i3-wm'
COST = 70


class Desktop(X11WindowManager):
    command = ('i3', '-c', '{work}/i3.conf')
    ready = 'file'
    tiling = True
    float_toggle = ('Super_L', 'Shift_L', 'space')
    frame_before_map = False
    tells_frames = False
    config = {'i3.conf': '''\
font pango:DejaVu Sans 8
floating_modifier Mod4
bindsym Mod4+Return exec true
bindsym Mod4+Shift+q kill
bindsym Mod4+f fullscreen toggle
bindsym Mod4+Shift+space floating toggle
bindsym Mod4+h focus left
bindsym Mod4+l focus right
exec --no-startup-id touch {ready}
'''}
