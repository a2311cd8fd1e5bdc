"""The desktops the suite runs Velmora under, each in an X server of its
own: X11 window managers straight in it, Wayland compositors nested in it
(their output is a window there, so keys and clicks go in through XTest
and the screen shows what the user sees), and the screen reader's view.

A desktop is an entry of DESKTOPS: a window manager is one line of
X11_WINDOW_MANAGERS; a compositor a subclass naming how it starts."""
import glob
import os
import re
import shutil

from processes import NOBODY, Started
from waiting import Timeout, holds, wait_for
from xsession import HEIGHT, WIDTH, XSession, count_boxes, find_design, start_xvfb

MAIN_TITLE = 'Velmora'
ABOUT_TITLE = 'Hakkında...'
# The main window's client area on X11, as designed.
DESIGN_SIZE = (302, 365)
# On Wayland, where the program draws its own title bar (1 pixel of
# border around, a 24-pixel bar on top), the surface it commits.
WAYLAND_DESIGN = (304, 391)


class CannotStart(Exception):
    """The desktop does not run on this machine: the tests skip."""


def program_env(work, **extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'WAYLAND_DEBUG', 'XDG_RUNTIME_DIR',
                        'DBUS_SESSION_BUS_ADDRESS', 'BROWSER', 'XAUTHORITY', 'SWAYSOCK', 'I3SOCK')}
    env['HOME'] = os.path.join(work.path, 'home')
    if work.lsan_options is not None:
        env['LSAN_OPTIONS'] = work.lsan_options
    env.update(extra)
    return env


class Work:
    """The folder a desktop's run lives in: readable by nobody, holding a
    copy of the program nobody can run wherever the build tree is, the
    sanitizer's suppressions beside it, a home and the logs."""

    def __init__(self, path, velmora):
        self.path = path
        os.chmod(path, 0o755)
        self.velmora = os.path.join(path, 'velmora')
        shutil.copy(velmora, self.velmora)
        os.chmod(self.velmora, 0o755)
        home = os.path.join(path, 'home')
        os.makedirs(home, exist_ok=True)
        os.chown(home, NOBODY, NOBODY)
        self.lsan_options = None
        options = os.environ.get('LSAN_OPTIONS')
        if options is not None:
            # A sanitizer build reads its suppressions from the source tree,
            # where nobody may not reach: they come beside the copy.
            parts = []
            for part in options.split(':'):
                if part.startswith('suppressions=') and os.access(part.split('=', 1)[1], os.R_OK):
                    copy = os.path.join(path, 'lsan.supp')
                    shutil.copy(part.split('=', 1)[1], copy)
                    os.chmod(copy, 0o644)
                    part = 'suppressions=' + copy
                parts.append(part)
            self.lsan_options = ':'.join(parts)

    def file(self, name):
        return os.path.join(self.path, name)

    def runtime(self, name, owner=NOBODY):
        path = self.file('runtime-' + name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        os.chown(path, owner, owner)
        return path


class App:
    """The program started on a desktop."""

    def __init__(self, desktop, started, log):
        self.desktop = desktop
        self.process = started
        self.log = log
        self.main = None

    @property
    def pid(self):
        return self.process.pid

    def protocol(self):
        try:
            with open(self.log, errors='replace') as f:
                return f.read().splitlines()
        except OSError:
            return []

    def stop(self):
        self.process.stop()


class Desktop:
    """What every desktop offers the tests."""
    name = None
    kind = None          # 'x11', 'wayland', 'xwayland', 'atspi'
    needs = ()           # commands it needs

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.screen = None
        self.display = None
        self.log = work.file(self.name + '.desktop.log')

    def missing(self):
        return [tool for tool in ('Xvfb',) + tuple(self.needs) if shutil.which(tool) is None]

    def start(self):
        missing = self.missing()
        if missing:
            raise CannotStart('%s is missing (scripts/setup.sh with VELMORA_SETUP=test installs it)' % ', '.join(missing))
        server, self.display = start_xvfb(self.work.path, self.name)
        self.processes.append(server)
        self.screen = XSession(self.display)
        self.start_desktop()

    def start_desktop(self):
        pass

    def spawn(self, name, argv, env=None, as_nobody=False, log=None):
        started = Started(name, argv, log or self.log, env=env, as_nobody=as_nobody)
        self.processes.append(started)
        return started

    def stop(self):
        if self.screen is not None:
            self.screen.close()
        for started in reversed(self.processes):
            started.stop()
        self.processes = []

    # --- the program -----------------------------------------------------

    def launch(self, log, **env):
        raise NotImplementedError

    def wait_shown(self, app):
        raise NotImplementedError

    def focus_main(self, app):
        """Gives the main window the keyboard as a user does."""
        raise NotImplementedError

    def key(self, *names):
        self.screen.key(*names)

    def counter_label(self, app):
        """The counter label's place on the screen, from the result row
        found there: 108 pixels under the first result box. Read while no
        other window covers the row."""
        design = wait_for('the main window on the screen', self.design)
        return design.x + 10, design.y + 108

    def open_about(self, app):
        self.focus_main(app)
        self.key('Alt_L', 'h')
        return wait_for('Alt+H to show the About window', lambda: self.about_shown(app))

    def about_shown(self, app):
        raise NotImplementedError

    def click(self, app, point):
        """Clicks as a user does and waits until the program got it, where
        the desktop shows that."""
        self.screen.click(*point)

    def about_gone(self, app, about):
        raise NotImplementedError

    def keyboard_on_main(self, app):
        """Whether the desktop gave the main window the keyboard."""
        raise NotImplementedError

    def keyboard_on_about(self, app, about):
        """Whether the keys reach the About window now. On Wayland, and
        under sway, the program relays them to the About window wherever
        the compositor leaves the keyboard: nothing to wait for."""
        return True

    def drawn_numbers(self):
        return count_boxes(self.screen.pixels())

    def design(self):
        return find_design(self.screen.pixels())


# --- X11 window managers ----------------------------------------------------

class X11Desktop(Desktop):
    kind = 'x11'
    argv = ()

    def start_desktop(self):
        env = program_env(self.work, DISPLAY=self.display)
        # Xvfb now and then drops a client that connects while others come
        # and go; a window manager it turned away is started again, at
        # most twice.
        for _attempt in range(3):
            wm = self.spawn(self.name, list(self.argv), env=env)
            try:
                wait_for('%s to manage the screen' % self.name,
                         lambda: wm.ended() or self._managing(), timeout=60)
            except Timeout:
                pass
            if self._managing() and wm.alive():
                return
            if wm.alive() or 'display' not in wm.log_tail(10).lower():
                break
        raise CannotStart('%s did not start: %s' % (self.name, wm.log_tail()))

    def _managing(self):
        check = self.screen.prop(self.screen.root, '_NET_SUPPORTING_WM_CHECK')
        return check is not None and len(check) and '_NET_FRAME_EXTENTS' in self.screen.supported()

    def launch(self, log, **env):
        started = Started('velmora', [self.work.velmora], log,
                          env=program_env(self.work, DISPLAY=self.display, **env))
        return App(self, started, log)

    def wait_shown(self, app):
        app.main = wait_for('the main window to map', lambda: app.process.ended() and 'ended'
                            or self.screen.window(MAIN_TITLE), seen=app.process.log_tail)
        assert app.main != 'ended', 'the program ended: %s' % app.process.log_tail()
        self.screen.watch(app.main)
        return app.main

    def about_shown(self, app):
        return self.screen.window(ABOUT_TITLE)

    def about_gone(self, app, about):
        return not self.screen.viewable(about)

    def keyboard_on_main(self, app):
        focus = self.screen.d.get_input_focus().focus
        return self.screen.active() == app.main.id and getattr(focus, 'id', None) == app.main.id

    def keyboard_on_about(self, app, about):
        return self.screen.active() == about.id

    def focus_main(self, app):
        screen = self.screen
        screen.activate(app.main)
        wait_for('the main window to be active', lambda: screen.active() == app.main.id,
                 seen=lambda: '_NET_ACTIVE_WINDOW %s' % screen.active(), timeout=30)


X11_WINDOW_MANAGERS = {
    # openbox draws close and maximise whatever the window asks.
    'openbox': ('openbox', '--sm-disable'),
    'xfwm4': ('dbus-run-session', '--', 'xfwm4', '--compositor=off'),
    # Without its compositor, as xfwm4: the suite reads the screen, and
    # under load metacity's compositor left the program's window unpainted
    # in about half of the launches (the frame drawn, the contents black).
    'metacity': ('dbus-run-session', '--', 'metacity', '--no-composite'),
    'fluxbox': ('fluxbox',),
    'icewm': ('icewm',),
}


# --- Wayland compositors ----------------------------------------------------

class WaylandDesktop(Desktop):
    kind = 'wayland'
    socket = 'wayland-velmora'
    as_nobody = True

    def start_desktop(self):
        owner = NOBODY if self.as_nobody else 0
        self.runtime = self.work.runtime(self.name, owner)
        self.env = program_env(self.work, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime)
        self.compositor = self.spawn(self.name, self.command(), env=self.env, as_nobody=self.as_nobody)
        try:
            wait_for('%s to open its socket' % self.name,
                     lambda: self.compositor.ended() or self.ready(), timeout=60)
        except Timeout:
            pass
        if not self.ready() or self.compositor.ended():
            raise CannotStart('%s does not run nested here: %s' % (self.name, self.compositor.log_tail(3)))

    def command(self):
        raise NotImplementedError

    def ready(self):
        return os.path.exists(os.path.join(self.runtime, self.socket))

    def launch(self, log, **env):
        # A log nobody can write to, as the program runs as nobody too.
        open(log, 'a').close()
        os.chmod(log, 0o666)
        started = Started('velmora', [self.work.velmora], log, as_nobody=self.as_nobody,
                          env=dict(self.env, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM='wayland',
                                   WAYLAND_DEBUG='client', **env))
        return App(self, started, log)

    def wait_shown(self, app):
        design = wait_for('the main window on the screen', lambda: app.process.ended() and 'ended' or self.design(),
                          seen=app.process.log_tail)
        assert design != 'ended', 'the program ended: %s' % app.process.log_tail()
        return design

    def about_shown(self, app):
        """The About window's xdg_toplevel, once the program named it."""
        about = None
        for line in app.protocol():
            found = re.search(r'-> xdg_toplevel@(\d+)\.set_title\("%s"\)' % re.escape(ABOUT_TITLE), line)
            if found:
                about = found.group(1)
        return about

    def about_gone(self, app, about):
        return any('-> xdg_toplevel@%s.destroy()' % about in line for line in app.protocol())

    def keyboard_on_main(self, app):
        """The last keyboard enter or leave the program was told of is an
        enter on the main window's surface: the one whose toplevel the
        program named after the main window (the program may make other
        surfaces first, such as the one it asks the compositor about
        decorations with)."""
        surface_of, toplevel_of = {}, {}
        main, last = None, None
        for line in app.protocol():
            found = re.search(r'-> xdg_wm_base@\d+\.get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\)', line)
            if found:
                surface_of[found.group(1)] = found.group(2)
            found = re.search(r'-> (xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\)', line)
            if found:
                toplevel_of[found.group(2)] = surface_of.get(found.group(1))
            found = re.search(r'-> (xdg_toplevel@\d+)\.set_title\("%s"\)' % re.escape(MAIN_TITLE), line)
            if found and main is None:
                main = toplevel_of.get(found.group(1))
            found = re.search(r'wl_keyboard@\d+\.(enter|leave)\(\d+, (wl_surface@\d+)', line)
            if found:
                last = found.groups()
        return main is not None and last == ('enter', main)

    def click(self, app, point):
        before = len(app.protocol())
        self.screen.click(*point)
        wait_for('the program to get the click', lambda: any(
            re.search(r'wl_pointer@\d+\.button\(\d+, \d+, \d+, 0\)', line) for line in app.protocol()[before:]),
            timeout=30)

        # And done with it, as a user's next key comes a moment later: the
        # compositor and the program quiet for half a second.
        def quiet():
            lines = len(app.protocol())
            return holds(lambda: len(app.protocol()) == lines, 0.5)

        wait_for('the program to finish with the click', quiet, timeout=30)

    def main_point(self, design, right=150, down=10):
        """A point of the main window's client area, from its result row:
        the inside of the first result box stands 29,240 into the client
        area; 150,10 is near its top, where no control is."""
        return design.x - 29 + right, design.y - 240 + down

    def focus_main(self, app):
        design = self.wait_shown(app)
        self.screen.click(*self.main_point(design))


class Weston(WaylandDesktop):
    name = 'weston'
    needs = ('weston',)
    as_nobody = False

    def command(self):
        return ['weston', '--backend=x11-backend.so', '--width=%d' % WIDTH, '--height=%d' % HEIGHT,
                '--socket=' + self.socket, '--idle-time=0']


class Mutter(WaylandDesktop):
    name = 'mutter'
    needs = ('mutter', 'dbus-run-session')

    def command(self):
        return ['dbus-run-session', '--', 'mutter', '--nested', '--wayland', '--no-x11',
                '--wayland-display=' + self.socket]


class KWin(WaylandDesktop):
    name = 'kwin'
    needs = ('kwin_wayland', 'dbus-run-session')

    def command(self):
        # Debian's binary carries a file capability, which a container's
        # bounding set refuses at exec: a plain copy runs.
        copy = self.work.file('kwin-bin')
        os.makedirs(copy, exist_ok=True)
        os.chmod(copy, 0o755)
        binary = os.path.join(copy, 'kwin_wayland')
        shutil.copy(shutil.which('kwin_wayland'), binary)
        os.chmod(binary, 0o755)
        return ['dbus-run-session', '--', binary, '--x11-display', self.display, '--socket', self.socket,
                '--width', str(WIDTH), '--height', str(HEIGHT), '--no-lockscreen', '--no-global-shortcuts',
                '--no-kactivities']


class Sway(WaylandDesktop):
    name = 'sway'
    needs = ('sway',)

    def command(self):
        config = self.work.file('sway.conf')
        with open(config, 'w') as f:
            f.write('output * bg #336699 solid_color\n')
        os.chmod(config, 0o644)
        self.env.update(WLR_BACKENDS='x11', WLR_RENDERER='pixman')
        return ['sway', '-c', config]

    def ready(self):
        sockets = [s for s in glob.glob(os.path.join(self.runtime, 'wayland-*')) if not s.endswith('.lock')]
        ipc = glob.glob(os.path.join(self.runtime, 'sway-ipc.*'))
        if sockets and ipc:
            self.socket = os.path.basename(sockets[0])
            self.ipc_path = ipc[0]
            return True
        return False

    def ipc(self):
        import i3ipc
        return i3ipc.Connection(socket_path=self.ipc_path)

    def node(self, title, shell=None):
        """The window of that title in sway's tree, and whether it floats."""
        tree = self.ipc().get_tree()
        for node in tree.descendants():
            if node.name == title and node.type in ('con', 'floating_con') and (shell is None or node.ipc_data.get('shell') == shell):
                return node
        return None

    def floating(self, title, shell=None):
        node = self.node(title, shell)
        return node is not None and node.type == 'floating_con'

    def focused(self, title):
        node = self.node(title)
        return node is not None and node.focused

    def about_shown(self, app):
        return self.floating(ABOUT_TITLE) and self.node(ABOUT_TITLE)

    def about_gone(self, app, about):
        return self.node(ABOUT_TITLE) is None

    def keyboard_on_main(self, app):
        return self.focused(MAIN_TITLE)

    def focus_main(self, app):
        node = wait_for('the main window in sway', lambda: self.node(MAIN_TITLE, self.shell))
        r = node.rect
        self.screen.click(r.x + 20, r.y + 40)


class SwayXWayland(Sway):
    """The program on the X11 platform, on sway's XWayland display."""
    name = 'sway-xwayland'
    kind = 'xwayland'
    needs = ('sway', 'Xwayland')
    shell = 'xwayland'

    def start_desktop(self):
        super().start_desktop()
        # sway hands its X display to what it starts.
        where = self.work.file('xwayland-display')
        open(where, 'w').close()
        os.chmod(where, 0o666)
        self.ipc().command('exec sh -c \'echo "$DISPLAY" > %s\'' % where)
        self.x_display = wait_for("sway's XWayland display", lambda: open(where).read().strip(), timeout=60)

    def launch(self, log, **env):
        open(log, 'a').close()
        os.chmod(log, 0o666)
        started = Started('velmora', [self.work.velmora], log, as_nobody=True,
                          env=dict(self.env, DISPLAY=self.x_display, QT_QPA_PLATFORM='xcb', **env))
        return App(self, started, log)

    def click(self, app, point):
        # On the X11 platform the program keeps no protocol log to show
        # the click arrived.
        self.screen.click(*point)

    def wait_shown(self, app):
        return wait_for('the main window in sway', lambda: app.process.ended() and 'ended'
                        or self.floating(MAIN_TITLE, 'xwayland') and self.node(MAIN_TITLE, 'xwayland'),
                        seen=app.process.log_tail)


Sway.shell = 'xdg_shell'


class Cage(WaylandDesktop):
    """A kiosk: it starts the program itself and ends with it."""
    name = 'cage'
    needs = ('cage',)

    def start_desktop(self):
        self.runtime = self.work.runtime(self.name)
        self.env = program_env(self.work, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime,
                               WLR_BACKENDS='x11', WLR_RENDERER='pixman')

    def launch(self, log, **env):
        open(log, 'a').close()
        os.chmod(log, 0o666)
        argv = ['cage', '--', 'sh', '-c', 'QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client exec "$0" >"$1" 2>&1',
                self.work.velmora, log]
        kiosk = Started('cage', argv, self.log, env=dict(self.env, **env), as_nobody=True)
        app = App(self, kiosk, log)
        return app

    def program_pid(self, app):
        """The program cage started (the kiosk's child running the copy)."""
        import psutil
        for process in app.process.family():
            try:
                if process.exe() == self.work.velmora:
                    return process.pid
            except psutil.Error:
                pass
        return None

    def focus_main(self, app):
        self.wait_shown(app)


# --- the screen reader's view -----------------------------------------------

class ScreenReader(Desktop):
    """Xvfb with a session bus and the accessibility bus, no window
    manager: what Orca would read, over AT-SPI."""
    name = 'atspi'
    kind = 'atspi'
    needs = ('dbus-daemon',)

    def start_desktop(self):
        launcher = [p for p in ('/usr/libexec/at-spi-bus-launcher', '/usr/lib/at-spi2-core/at-spi-bus-launcher')
                    if os.access(p, os.X_OK)]
        if not launcher:
            raise CannotStart('at-spi2-core is missing')
        try:
            import gi
            gi.require_version('Atspi', '2.0')
        except (ImportError, ValueError) as error:
            raise CannotStart('python3-pyatspi is missing: %s' % error)
        address_file = self.work.file('bus-address')
        bus = self.spawn('dbus-daemon', ['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                         log=address_file)
        def address_said():
            with open(address_file) as f:
                said = [line.strip() for line in f if line.startswith(('unix:', 'tcp:'))]
            return said[0] if said else None

        address = wait_for('the session bus', lambda: bus.ended() and 'ended' or address_said())
        if address == 'ended':
            raise CannotStart('dbus-daemon did not start')
        self.env = program_env(self.work, DISPLAY=self.display, DBUS_SESSION_BUS_ADDRESS=address)
        self.spawn('at-spi-bus-launcher', [launcher[0], '--launch-immediately'], env=self.env)
        # The program starts once the accessibility bus answers.
        from gi.repository import Gio
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)

        def accessibility_bus():
            try:
                return connection.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None,
                                            None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
            except Exception:
                return None

        wait_for('the accessibility bus to answer', accessibility_bus)
        connection.close_sync(None)
        # The test process itself listens on these buses.
        os.environ['DISPLAY'] = self.display
        os.environ['DBUS_SESSION_BUS_ADDRESS'] = address

    def launch(self, log, **env):
        started = Started('velmora', [self.work.velmora], log, env=dict(self.env, **env))
        return App(self, started, log)

    def wait_shown(self, app):
        return wait_for('the main window to map', lambda: app.process.ended() and 'ended'
                        or self.screen.window(MAIN_TITLE), seen=app.process.log_tail)


def registry():
    desktops = {}
    for name, argv in X11_WINDOW_MANAGERS.items():
        command = argv[2] if argv[0] == 'dbus-run-session' else argv[0]
        needs = (command, 'dbus-run-session') if argv[0] == 'dbus-run-session' else (command,)
        desktops[name] = type('X11_' + name, (X11Desktop,), {'name': name, 'argv': argv, 'needs': needs})
    for cls in (Weston, Sway, SwayXWayland, Cage, Mutter, KWin, ScreenReader):
        desktops[cls.name] = cls
    return desktops


DESKTOPS = registry()
X11_NAMES = list(X11_WINDOW_MANAGERS)
