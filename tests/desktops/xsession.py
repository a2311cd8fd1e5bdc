"""An X server of the test's own (Xvfb) and what a test reads and does
there through python-xlib: windows by title, frames with the extents the
window manager gives them, the window manager's properties, client
messages a pager or taskbar sends (close, maximise, full screen,
minimise), the structure events of the screen's windows recorded as they
come, keys and clicks through XTest as a user's, and the screen's pixels."""
import os
import re
import select
import struct
import time
import zlib

from Xlib import X, XK, display as xdisplay, error as xerror
from Xlib.ext import xtest
from Xlib.protocol import event as xevent

from processes import Started
from waiting import wait_for

WIDTH, HEIGHT = 1024, 768


def start_xvfb(work, name):
    """Xvfb of 1024x768 on a display number the server picks itself
    (-displayfd), so servers other tests start meanwhile never collide."""
    read_end, write_end = os.pipe()
    server = Started('Xvfb', ['Xvfb', '-displayfd', str(write_end), '-screen', '0', '%dx%dx24' % (WIDTH, HEIGHT),
                              '-nolisten', 'tcp', '-noreset'],
                     os.path.join(work, name + '.xvfb.log'), pass_fds=(write_end,))
    os.close(write_end)
    number = b''
    end = time.monotonic() + 60
    while not number.endswith(b'\n') and time.monotonic() < end and server.alive():
        ready, _, _ = select.select([read_end], [], [], 1)
        if ready:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
    os.close(read_end)
    if not number.strip():
        server.stop()
        raise RuntimeError('Xvfb did not start: %s' % server.log_tail())
    return server, ':' + number.decode().strip()


def _gone(call, default=None):
    """Runs an X request on a window that may vanish meanwhile."""
    try:
        return call()
    except (xerror.BadWindow, xerror.BadDrawable, xerror.BadMatch, xerror.BadValue):
        return default


class Frame(tuple):
    """x, y, width, height of a window with its frame, on the screen."""

    def __new__(cls, x, y, w, h):
        return tuple.__new__(cls, (x, y, w, h))

    def centred_in(self, area, tolerance=2):
        ax, ay, aw, ah = area
        x, y, w, h = self
        return abs(x - (ax + (aw - w) // 2)) <= tolerance and abs(y - (ay + (ah - h) // 2)) <= tolerance

    def __str__(self):
        return '%dx%d at %d,%d' % (self[2], self[3], self[0], self[1])


class XSession:
    """One connection to an X server, for a test to read and drive it."""

    def __init__(self, name):
        self.name = name
        self.d = wait_for('the X server %s to take a connection' % name, lambda: self._connect(name))
        self.root = self.d.screen().root
        self._atoms = {}
        # The screen's top-level windows as their structure events tell
        # them: geometry, and what happened to each since it was created.
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask | X.PropertyChangeMask)
        self.toplevels = {}
        self.watched = {}
        self.d.sync()

    @staticmethod
    def _connect(name):
        try:
            return xdisplay.Display(name)
        except Exception:
            return None

    def close(self):
        try:
            self.d.close()
        except Exception:
            pass

    # --- atoms and properties -------------------------------------------

    def atom(self, name):
        if name not in self._atoms:
            self._atoms[name] = self.d.intern_atom(name)
        return self._atoms[name]

    def atom_name(self, atom):
        return self.d.get_atom_name(atom)

    def prop(self, window, name):
        value = _gone(lambda: window.get_full_property(self.atom(name), X.AnyPropertyType))
        return None if value is None else value.value

    def atoms_of(self, window, name):
        value = self.prop(window, name)
        return [self.atom_name(a) for a in value] if value is not None else []

    def title(self, window):
        value = self.prop(window, '_NET_WM_NAME')
        if value is None:
            value = self.prop(window, 'WM_NAME')
        if value is None:
            return None
        return value.decode('utf-8', 'replace') if isinstance(value, bytes) else value

    def supported(self):
        return self.atoms_of(self.root, '_NET_SUPPORTED')

    def work_area(self):
        area = self.prop(self.root, '_NET_WORKAREA')
        if area is None or len(area) < 4:
            return Frame(0, 0, WIDTH, HEIGHT)
        return Frame(*area[:4])

    def active(self):
        value = self.prop(self.root, '_NET_ACTIVE_WINDOW')
        return value[0] if value is not None and len(value) else None

    def focus(self):
        """The window that has the X keyboard focus, by id."""
        focus = self.d.get_input_focus().focus
        return getattr(focus, 'id', None)

    def frame_answered(self):
        """Asks the window manager for the frame of a window of the
        suite's own that never shows (_NET_REQUEST_FRAME_EXTENTS); whether
        it answered within a second."""
        window = self.root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, X.InputOutput, X.CopyFromParent)
        try:
            self.client_message(window, '_NET_REQUEST_FRAME_EXTENTS', [])
            end = time.monotonic() + 1
            while time.monotonic() < end:
                if self.extents(window) is not None:
                    return True
                time.sleep(0.01)
            return False
        finally:
            window.destroy()
            self.d.sync()

    def redirect_taken(self):
        """Whether a window manager holds the root's structure requests:
        read from the union of every client's event masks on the root. Not
        asked by taking them for a moment: a window manager that starts in
        that moment finds another one running and gives up (twm did)."""
        return bool(self.root.get_attributes().all_event_masks & X.SubstructureRedirectMask)

    # --- windows ---------------------------------------------------------

    def _walk(self, window, depth):
        children = _gone(lambda: window.query_tree().children, [])
        for child in children:
            yield child
            if depth > 0:
                yield from self._walk(child, depth - 1)

    def window(self, title):
        """The viewable window of that exact title, if there is one."""
        for window in self._walk(self.root, 3):
            if self.title(window) == title and self.viewable(window):
                return window
        return None

    def window_named(self, title):
        """The window of that exact title, mapped or not."""
        for window in self._walk(self.root, 3):
            if self.title(window) == title:
                return window
        return None

    def viewable(self, window):
        attributes = _gone(window.get_attributes)
        return attributes is not None and attributes.map_state == X.IsViewable

    def toplevel_of(self, window):
        """The window's ancestor that is a child of the root: its frame."""
        while True:
            tree = _gone(window.query_tree)
            if tree is None:
                return None
            if tree.parent == self.root or tree.parent.id == self.root.id:
                return window
            window = tree.parent

    def size(self, window):
        geometry = _gone(window.get_geometry)
        return None if geometry is None else (geometry.width, geometry.height)

    def extents(self, window):
        value = self.prop(window, '_NET_FRAME_EXTENTS')
        return tuple(value) if value is not None and len(value) == 4 else None

    def outer_frame(self, window):
        """The window manager's own window that holds the window (the
        child of the root above it) with its border, on the screen now:
        the frame of a window manager that tells no extents."""
        toplevel = self.toplevel_of(window)
        geometry = _gone(toplevel.get_geometry) if toplevel is not None else None
        if geometry is None:
            return None
        border = geometry.border_width
        return Frame(geometry.x, geometry.y, geometry.width + 2 * border, geometry.height + 2 * border)

    def frame(self, window):
        """The window with the frame its extents say, on the screen now."""
        extents = self.extents(window)
        geometry = _gone(window.get_geometry)
        if extents is None or geometry is None:
            return None
        origin = _gone(lambda: window.translate_coords(self.root, 0, 0))
        if origin is None:
            return None
        left, right, top, bottom = extents
        return Frame(-origin.x - left, -origin.y - top, geometry.width + left + right, geometry.height + top + bottom)

    # --- events ----------------------------------------------------------

    def watch(self, window):
        """Records the structure events of a client window too (its own
        ConfigureNotify: its size as the window manager sets it)."""
        _gone(lambda: window.change_attributes(event_mask=X.StructureNotifyMask | X.PropertyChangeMask))
        self.watched.setdefault(window.id, [])
        self.d.sync()

    def pump(self):
        """Reads the events that came, in order, into the record."""
        while self.d.pending_events():
            e = self.d.next_event()
            if e.type == X.CreateNotify and e.parent.id == self.root.id:
                self.toplevels[e.window.id] = {'geometry': (e.x, e.y, e.width, e.height), 'moves': []}
            elif e.type == X.ConfigureNotify:
                if e.window.id in self.toplevels and e.event.id == self.root.id:
                    entry = self.toplevels[e.window.id]
                    old = entry['geometry']
                    entry['geometry'] = (e.x, e.y, e.width, e.height)
                    if 'mapped' in entry and (e.x, e.y) != old[:2]:
                        entry['moves'].append((e.x, e.y))
                if e.window.id in self.watched and e.event.id == e.window.id:
                    self.watched[e.window.id].append((e.width, e.height))
            elif e.type == X.MapNotify and e.window.id in self.toplevels and e.event.id == self.root.id:
                entry = self.toplevels[e.window.id]
                if 'mapped' not in entry:
                    entry['mapped'] = entry['geometry']
                    # The screen as near that moment as the suite can see it:
                    # the evidence of a failed first picture.
                    entry['picture'] = self.pixels()
        return self

    def first_picture(self, window, extents=True, placed_after_map=False):
        """The window's frame at the moment its top-level window first
        mapped, from the MapNotify event: where the frame stood then
        (from the structure events before it), the client's place inside
        the frame, and the frame extents (without them, the top-level
        window with its border). Also the frame's moves since. Where the
        window manager maps the frame first and places it after, the
        first picture is the frame at its first place after the map."""
        self.pump()
        toplevel = self.toplevel_of(window)
        if toplevel is None or toplevel.id not in self.toplevels:
            return None, []
        entry = self.toplevels[toplevel.id]
        if 'mapped' not in entry:
            return None, []
        mapped, moves = entry['mapped'][:2], list(entry['moves'])
        if placed_after_map:
            if not moves:
                return None, []
            mapped, moves = moves[0], moves[1:]
        geometry = _gone(toplevel.get_geometry)
        if geometry is None:
            return None, []
        border = geometry.border_width
        if not extents:
            _, _, fw, fh = entry['mapped']
            return Frame(mapped[0], mapped[1], fw + 2 * border, fh + 2 * border), moves
        extents = self.extents(window)
        client = _gone(window.get_geometry)
        inside = _gone(lambda: window.translate_coords(toplevel, 0, 0))
        if extents is None or client is None or inside is None:
            return None, []
        left, right, top, bottom = extents
        # A child of the root stands where its border begins; the client's
        # place inside it is counted from inside the border.
        fx, fy = mapped[0] + border, mapped[1] + border
        return (Frame(fx - inside.x - left, fy - inside.y - top,
                      client.width + left + right, client.height + top + bottom),
                moves)

    def first_screen(self, window):
        """The screen's pixels as they were when the window's frame first
        mapped, or None."""
        toplevel = self.toplevel_of(window)
        return self.toplevels.get(toplevel.id, {}).get('picture') if toplevel is not None else None

    def sizes_of(self, window):
        """The sizes the window was given, in order, since watch()."""
        self.pump()
        return list(self.watched.get(window.id, []))

    # --- a user's and a taskbar's requests -------------------------------

    def client_message(self, window, name, data):
        data = (list(data) + [0] * 5)[:5]
        message = xevent.ClientMessage(window=window, client_type=self.atom(name), data=(32, data))
        self.root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.d.flush()

    def close_request(self, window, ewmh=True):
        """The window manager's close: a pager's or taskbar's request
        (source 2) where it speaks EWMH, else what it sends the window
        itself (WM_DELETE_WINDOW, as twm's f.delete)."""
        if ewmh:
            self.client_message(window, '_NET_CLOSE_WINDOW', [X.CurrentTime, 2])
            return
        message = xevent.ClientMessage(window=window, client_type=self.atom('WM_PROTOCOLS'),
                                       data=(32, [self.atom('WM_DELETE_WINDOW'), X.CurrentTime, 0, 0, 0]))
        window.send_event(message, event_mask=X.NoEventMask)
        self.d.flush()

    def destroy(self, window):
        """Destroys the window, as another program may (xdotool
        windowclose)."""
        _gone(window.destroy)
        self.d.sync()

    def state_request(self, window, *states, add=True):
        atoms = [self.atom(s) for s in states] + [0]
        self.client_message(window, '_NET_WM_STATE', [1 if add else 0, atoms[0], atoms[1], 2])

    def activate(self, window):
        self.client_message(window, '_NET_ACTIVE_WINDOW', [2, X.CurrentTime, 0])

    def minimise(self, window):
        self.client_message(window, 'WM_CHANGE_STATE', [3])

    def _keycode(self, name):
        return self.d.keysym_to_keycode(XK.string_to_keysym(name))

    def key(self, *names):
        """Presses keys together and lets them go: key('Alt_L', 'h')."""
        codes = [self._keycode(n) for n in names]
        for code in codes:
            xtest.fake_input(self.d, X.KeyPress, code)
        for code in reversed(codes):
            xtest.fake_input(self.d, X.KeyRelease, code)
        self.d.sync()

    def move_pointer(self, x, y):
        xtest.fake_input(self.d, X.MotionNotify, x=int(x), y=int(y))
        self.d.sync()

    def button(self, down):
        xtest.fake_input(self.d, X.ButtonPress if down else X.ButtonRelease, 1)
        self.d.sync()

    def click(self, x, y):
        self.move_pointer(x, y)
        self.button(True)
        self.button(False)

    # --- the screen ------------------------------------------------------

    def pixels(self):
        """The screen as rows of 4 bytes a pixel: blue, green, red, pad."""
        image = self.root.get_image(0, 0, WIDTH, HEIGHT, X.ZPixmap, 0xffffffff)
        return image.data

    def save_png(self, path, data=None):
        data = data if data is not None else self.pixels()
        rgb = bytearray(WIDTH * HEIGHT * 3)
        rgb[0::3] = data[2::4]
        rgb[1::3] = data[1::4]
        rgb[2::3] = data[0::4]
        stride = WIDTH * 3
        raw = b''.join(b'\0' + bytes(rgb[y * stride:(y + 1) * stride]) for y in range(HEIGHT))

        def chunk(kind, body):
            return struct.pack('>I', len(body)) + kind + body + struct.pack('>I', zlib.crc32(kind + body) & 0xffffffff)

        with open(path, 'wb') as f:
            f.write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', WIDTH, HEIGHT, 8, 2, 0, 0, 0))
                    + chunk(b'IDAT', zlib.compress(raw, 6)) + chunk(b'IEND', b''))


def _colour(blue, green, red, tolerance=8):
    def span(v):
        return b'[' + re.escape(bytes([max(0, v - tolerance)])) + b'-' + re.escape(bytes([min(255, v + tolerance)])) + b']'
    return re.compile(b'(?:' + span(blue) + span(green) + span(red) + b'.)+', re.DOTALL)


LIGHT_RED = _colour(128, 128, 255)   # the result boxes
CYAN = _colour(255, 255, 0)          # a drawn number on the board


def _runs(data, y, pattern):
    row = data[y * WIDTH * 4:(y + 1) * WIDTH * 4]
    return [(m.start() // 4, m.end() // 4) for m in pattern.finditer(row) if m.start() % 4 == 0]


class Design:
    """The main window found on the screen by its row of six light-red
    result boxes: the inside of the first box, their size and spacing."""

    def __init__(self, x, y, width, height, steps):
        self.x, self.y, self.width, self.height, self.steps = x, y, width, height, steps

    def __repr__(self):
        return 'result row at %d,%d, boxes %dx%d, %s pixels apart' % (self.x, self.y, self.width, self.height,
                                                                    ','.join(map(str, sorted(self.steps))))


def _is(data, x, y, pattern):
    offset = (y * WIDTH + x) * 4
    return pattern.match(data, offset, offset + 4) is not None


def find_design(data):
    for y in range(HEIGHT):
        runs = _runs(data, y, LIGHT_RED)
        if len(runs) < 6:
            continue
        for i in range(len(runs) - 5):
            six = runs[i:i + 6]
            steps = {b[0] - a[0] for a, b in zip(six, six[1:])}
            widths = {end - start for start, end in six}
            # Six boxes of one size at one spacing: not an icon's pixels.
            if len(steps) == 1 and len(widths) == 1 and min(widths) >= 12:
                x, end = six[0]
                bottom = y
                while bottom < HEIGHT and _is(data, x, bottom, LIGHT_RED):
                    bottom += 1
                if bottom - y >= 12:
                    return Design(x, y, end - x, bottom - y, steps)
    return None


def count_boxes(data, pattern=CYAN):
    """How many separate boxes of a colour the screen shows: its runs of
    pixels joined where they overlap across at most a few rows (a box's
    digit splits it for a row or two), boxes of 10x10 pixels or more."""
    clusters = []   # [x0, x1, y0, y1]
    for y in range(HEIGHT):
        for start, end in _runs(data, y, pattern):
            joined = [c for c in clusters if c[0] < end and start < c[1] and c[3] >= y - 4]
            if not joined:
                clusters.append([start, end, y, y])
                continue
            first = joined[0]
            for other in joined[1:]:
                first[0], first[1] = min(first[0], other[0]), max(first[1], other[1])
                first[2] = min(first[2], other[2])
                clusters.remove(other)
            first[0], first[1], first[3] = min(first[0], start), max(first[1], end), y
    return sum(1 for x0, x1, y0, y1 in clusters if x1 - x0 >= 10 and y1 - y0 >= 9)
