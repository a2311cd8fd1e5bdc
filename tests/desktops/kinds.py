"""The kinds of desktop the suite knows how to run: an X11 window manager
straight in an X server of its own, a Wayland compositor nested in one
(its output is a window there, so keys and clicks go in through XTest and
the screen shows what the user sees), and the screen reader's view. Each
kind says how the desktop starts, how the program is launched on it and
how a test sees the program there.

A desktop is a record (records/): a kind, the Debian packages, the command
and the configuration the suite writes for it, what tells that it is
ready, what it promises and where it differs from what the tests expect.
The attributes of Desktop below are what a record may set."""
import contextlib
import glob
import os
import re
import shutil

import psutil

from processes import NOBODY, Started
from waiting import Timeout, holds, wait_for
from xsession import XSession, count_boxes, find_design, start_xvfb

# What a desktop may start by itself once at rest and keep: the bus and
# what it activates, an X server started for the first X client.
KEPT_PROGRAMS = ('dbus-daemon', 'Xwayland')

MAIN_TITLE = 'Velmora'
ABOUT_TITLE = 'Hakkında...'
# The main window's client area, as designed.
DESIGN_SIZE = (302, 365)
# The title bar the program draws itself where the desktop leaves that to
# it: its height and the colour it fills the bar of the window that has
# the keyboard with, within a tolerance per channel (the program's palette
# highlight, elsewhere than under KWin).
PLAIN_BAR = {'height': 24, 'active': (48, 140, 198), 'tolerance': 8}


def wayland_design(desktop):
    """On Wayland, where the program draws its own title bar (1 pixel of
    border around, the bar on top), the surface it commits."""
    return DESIGN_SIZE[0] + 2, DESIGN_SIZE[1] + 2 + desktop.own_bar['height']


def excursions(seen, home):
    """How often a window left its design size or place, from the sizes or
    geometries it took one after another."""
    count, away = 0, False
    for value in seen:
        if value != home and not away:
            count += 1
        away = value != home
    return count


class CannotStart(Exception):
    """The desktop does not run on this machine: the tests skip."""


def programs_of(command):
    """The programs a desktop's command runs (dbus-run-session and what it
    starts), but for one the suite places itself."""
    programs = command[:3:2] if command[:1] == ('dbus-run-session',) else command[:1]
    return [program for program in programs if '{' not in program]


def program_env(work, **extra):
    env = {k: v for k, v in os.environ.items()
           if k not in ('DISPLAY', 'WAYLAND_DISPLAY', 'QT_QPA_PLATFORM', 'WAYLAND_DEBUG', 'XDG_RUNTIME_DIR',
                        'DBUS_SESSION_BUS_ADDRESS', 'BROWSER', 'XAUTHORITY', 'SWAYSOCK', 'I3SOCK')}
    env['HOME'] = work.home
    env['XDG_CONFIG_HOME'] = os.path.join(work.home, '.config')
    # GNOME's virtual file system, where a desktop installed it: a GTK
    # window manager would start its daemons on the run's bus, and its
    # FUSE mount in the run's home outlives a window manager replaced in
    # the middle of a test. Nothing the suite runs needs it.
    env['GIO_USE_VFS'] = 'local'
    env['GVFS_DISABLE_FUSE'] = '1'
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
        self.home = os.path.join(path, 'home')
        os.makedirs(os.path.join(self.home, '.config'), exist_ok=True)
        for folder in (self.home, os.path.join(self.home, '.config')):
            os.chown(folder, NOBODY, NOBODY)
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

    def log(self, name):
        """A log file anybody may write: the program and some desktops run
        as nobody."""
        path = self.file(name)
        open(path, 'a').close()
        os.chmod(path, 0o666)
        return path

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
    """What every desktop offers the tests, and what a record may say."""
    name = None           # the record's file name
    kind = None           # 'x11', 'wayland', 'xwayland', 'atspi'
    needs = ()            # the commands it runs, looked for before it starts
    # The configuration the suite writes for it: file name (in the run
    # folder, or under the home with 'home/') to its text, or to what makes
    # the text, with {work}, {home}, {ready} and {display} filled in.
    config = {}

    # --- what it promises ------------------------------------------------
    # X11: it speaks EWMH (_NET_SUPPORTED, states, the active window).
    ewmh = True
    # X11: it tells each window its frame in _NET_FRAME_EXTENTS; where not,
    # the frame is the window manager's own window around the program's.
    tells_frames = True
    # X11: it gives a window the keyboard when the program asks
    # (_NET_ACTIVE_WINDOW); where not, Esc and Enter still reach the modal
    # window through the program's relay of them.
    grants_activation = True
    # X11: it answers _NET_REQUEST_FRAME_EXTENTS before the map, so the
    # first picture of a window stands where the window placed it; where
    # not, the window places itself again once, when it is on the screen.
    frame_before_map = True
    # X11: asked for a place with centre gravity (ICCCM's win_gravity in
    # WM_NORMAL_HINTS), it centres the new window's frame around the middle
    # of that place, so the first picture stands where the window placed
    # it even before the window knows its frame.
    centres_by_gravity = False
    # X11: it maps a new window's frame in the corner of the screen and
    # moves it to the window's place only afterwards, showing nothing
    # there meanwhile (kwin_x11 with its compositor): the first picture is
    # the frame at its first place after the map.
    frame_placed_after_map = False
    # X11: asked to move a window that is on the screen, it puts the corner
    # of its frame where the window asked its client area to stand, though
    # at the map it puts the client area there (pekwm): the first window's
    # move to the middle misses by the frame's margins and it moves once
    # more; a later window, placed with the frame measured on the first,
    # opens there.
    frame_where_client_asked = False
    # It lays windows out itself and floats the fixed-size ones.
    tiling = False
    # X11: how the window manager starts afresh while the program runs, a
    # user's way: ('keys', names...) pressed together, its own binding for
    # a restart; or ('replace', settings), its command started again with
    # --replace, which takes the screen over from the running one, after
    # the configuration files in settings (as in config) are written: a
    # user replaces it to apply new settings. None where the suite does
    # not restart it.
    restart = None
    # X11: it lays out a window of a fixed size too, at a size of its own,
    # whatever the window's size hints say (the window is then drawn whole
    # at that size, its design in the middle).
    tiles_whatever_hints = False
    # X11: the keys that float a tiled window, or tile a floating one, the
    # suite's configuration binds (a window laid out, then floated again,
    # stands at its design size in the middle of the work area).
    float_toggle = ()
    # Who draws the title bars: the desktop, or the program itself.
    title_bars = 'desktop'
    # Where the program draws its own: how it looks there (PLAIN_BAR).
    own_bar = PLAIN_BAR
    # Where the program draws its own: whether it looks like the bars the
    # desktop draws for other windows, held beside one (decorated_window).
    own_bar_like_desktops = False
    # X11: the buttons its title bar shows on the main window whatever the
    # window's hints say, left to right (clicked by a test).
    drawn_buttons = ()
    # Wayland: the compositor's own keys for a maximise and a full screen.
    state_keys = {}
    # Wayland: the window that has the keyboard after a click on the main
    # window while the About window blocks it: 'about' where the compositor
    # carries out the program's request to activate the About window,
    # 'main' where it keeps the keyboard where the user clicked (the keys
    # then reach the About window through the program's relay), 'either'
    # where that depends on how soon it hears the request.
    keyboard_after_click = 'about'

    # A kiosk: one window, given the whole screen.
    kiosk = False
    # Tests whose expectation this desktop does not meet, with the reason
    # in one line: the test is skipped here with it.
    differences = {}

    def __init__(self, work):
        self.work = work
        self.processes = []
        self.screen = None
        self.display = None
        self.log = work.log(self.name + '.desktop.log')

    def missing(self):
        return [tool for tool in ('Xvfb',) + tuple(self.needs) if shutil.which(tool) is None]

    def start(self):
        missing = self.missing()
        if missing:
            raise CannotStart('%s is missing (scripts/setup.sh with VELMORA_SETUP=test installs it)' % ', '.join(missing))
        server, self.display = start_xvfb(self.work.path, self.name)
        self.processes.append(server)
        self.screen = XSession(self.display)
        self.write_config()
        self.start_desktop()
        self.at_rest = self.family_pids()

    def fill(self, text):
        for name, value in (('{work}', self.work.path), ('{home}', self.work.home),
                            ('{ready}', self.work.file('ready')), ('{display}', self.display)):
            text = text.replace(name, value)
        return text

    def write_config(self, config=None):
        for name, text in (self.config if config is None else config).items():
            text = text() if callable(text) else text
            path = os.path.join(self.work.path, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'w') as f:
                f.write(self.fill(text))
            os.chmod(path, 0o755 if text.startswith('#!') else 0o644)
        for top, folders, files in os.walk(self.work.home):
            for entry in folders + files:
                os.chown(os.path.join(top, entry), NOBODY, NOBODY)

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

    def family_pids(self):
        return {process.pid for started in self.processes for process in started.family()}

    def tidy(self):
        """Ends the programs the desktop started by itself since it came to
        rest: a terminal its panel opened where a failed test's click went
        astray would stand over the program in every test after. Services
        a bus started on request, and the X server a compositor starts for
        its first X client, are the desktop's own and stay."""
        stray = []
        for started in self.processes:
            for process in started.family():
                try:
                    if process.pid in self.at_rest or process.name().startswith(KEPT_PROGRAMS):
                        continue
                    if process.parent() is not None and process.parent().name().startswith(KEPT_PROGRAMS):
                        continue
                except psutil.Error:
                    continue
                stray.append(process)
        for process in stray:
            try:
                process.terminate()
            except psutil.Error:
                pass
        psutil.wait_procs(stray, timeout=10)
        return [process.pid for process in stray]

    def differs(self, test):
        return self.differences.get(test)

    # --- the program -----------------------------------------------------

    def before_launch(self):
        """Waits until the desktop is ready for the next start of the
        program."""

    def launch(self, log, **env):
        raise NotImplementedError

    def shown(self, app):
        """What tells the main window is shown, or None."""
        raise NotImplementedError

    def wait_shown(self, app):
        """Waits until the main window is shown; fails if the program ends
        first, with what it said."""
        found = wait_for('the main window to be shown', lambda: app.process.ended() and 'ended' or self.shown(app),
                         seen=app.process.log_tail)
        assert found != 'ended', '%s: the program ended before its window showed: %s' % (
            self.name, app.process.log_tail())
        return found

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
        """Alt+H, as a user presses it: pressed again where the first press
        came in the instant the desktop handed the keyboard over and went
        astray, as it may for a user. Three presses at most."""
        self.focus_main(app)
        for _press in range(3):
            self.key('Alt_L', 'h')
            try:
                return wait_for('Alt+H to show the About window', lambda: self.about_shown(app), timeout=10)
            except Timeout:
                pass
        return wait_for('Alt+H to show the About window', lambda: self.about_shown(app), timeout=10,
                        seen=lambda: self.keyboard_seen(app))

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

    def keyboard_seen(self, app):
        """Where the desktop has the keyboard, in words."""
        return ''

    def drawn_numbers(self):
        return count_boxes(self.screen.pixels())

    def design(self):
        return find_design(self.screen.pixels())


# --- X11 window managers ----------------------------------------------------

class X11WindowManager(Desktop):
    kind = 'x11'
    # The window manager's command, with the placeholders of config.
    command = ()
    # What tells it is ready: 'ewmh' (its supporting window and the list
    # of what it supports), 'file' (its configuration, run to the end,
    # makes {ready}; EWMH as well where it speaks it) or 'redirect' (it
    # has taken the root window's structure requests).
    ready = 'ewmh'

    def missing(self):
        return super().missing() + [tool for tool in programs_of(self.command) if shutil.which(tool) is None]

    def start_desktop(self):
        env = program_env(self.work, DISPLAY=self.display)
        argv = [self.fill(part) for part in self.command]
        # Xvfb now and then drops a client that connects while others come
        # and go; a window manager it turned away is started again, at
        # most twice.
        for _attempt in range(3):
            wm = self.spawn(self.name, argv, env=env)
            try:
                wait_for('%s to manage the screen' % self.name, lambda: wm.ended() or self.is_ready(), timeout=60,
                         seen=lambda: wm.log_tail(3))
            except Timeout:
                pass
            if self.is_ready() and wm.alive():
                if self.frame_before_map and self.ewmh:
                    # The first frame a window manager works out takes it
                    # a while (metacity reads its theme, about 45 ms): a
                    # desktop a user has had running a while has long done
                    # so, and the suite asks it once before the program
                    # first starts.
                    wait_for('%s to tell a first frame' % self.name, self.screen.frame_answered, timeout=60,
                             seen=lambda: wm.log_tail(3))
                return
            if wm.alive() or 'display' not in wm.log_tail(10).lower():
                break
        raise CannotStart('%s did not start: %s' % (self.name, wm.log_tail()))

    @contextlib.contextmanager
    def held_back(self):
        """The window manager stopped (SIGSTOP) while the block runs, as a
        busy machine may keep it from running for a while: it answers
        nothing and maps nothing until it runs again."""
        names = [program for program in programs_of(self.command) if program != 'dbus-run-session']
        stopped = []
        for started in self.processes:
            if started.name != self.name:
                continue
            for process in started.family():
                try:
                    if process.name() in names:
                        process.suspend()
                        stopped.append(process)
                except psutil.Error:
                    pass
        assert stopped, '%s: no process of %s to hold back' % (self.name, ', '.join(names))
        try:
            yield
        finally:
            for process in stopped:
                try:
                    process.resume()
                except psutil.Error:
                    pass

    def restart_window_manager(self):
        """Restarts the window manager, or replaces it by a new copy of
        itself, as the record says, and waits until the new one manages the
        screen: a supporting window of its own, its configuration run to
        the end."""
        how, *rest = self.restart
        before = self.wm_selection_owner()
        if self.ready == 'file':
            os.remove(self.work.file('ready'))
        if how == 'keys':
            self.key(*rest)
        elif how == 'replace':
            settings = rest[0] if rest else {}
            if settings:
                self.write_config(settings)
            env = program_env(self.work, DISPLAY=self.display)
            self.spawn(self.name + '-replacing', [self.fill(part) for part in self.command] + ['--replace'],
                       env=env)
        else:
            raise ValueError('%s: no way to restart %r' % (self.name, how))

        def anew():
            # Told by the window that holds the WM_S0 selection, which a
            # new window manager takes over (the old one may delete the
            # root's EWMH properties as it leaves, after the new one wrote
            # them: mutter did); a window manager that restarts in its own
            # process may get that window's id back, and there its
            # configuration, run again, tells.
            if self.ready == 'file':
                return self.is_ready()
            owner = self.wm_selection_owner()
            return owner and owner != before

        wait_for('%s to manage the screen again' % self.name, anew, timeout=60,
                 seen=lambda: 'WM_S0 owner 0x%x, before 0x%x' % (self.wm_selection_owner(), before))

    def wm_selection_owner(self):
        """The window that holds WM_S0 for the window manager, by id; 0
        while none does."""
        owner = self.screen.d.get_selection_owner(self.screen.atom('WM_S0'))
        return getattr(owner, 'id', owner) or 0

    def is_ready(self):
        if self.ready == 'redirect':
            return self.screen.redirect_taken()
        if self.ready == 'file' and not os.path.exists(self.work.file('ready')):
            return False
        if not self.ewmh:
            return True
        check = self.screen.prop(self.screen.root, '_NET_SUPPORTING_WM_CHECK')
        return check is not None and len(check) > 0 and bool(self.screen.supported())

    def launch(self, log, **env):
        started = Started('velmora', [self.work.velmora], log,
                          env=program_env(self.work, DISPLAY=self.display, **env))
        return App(self, started, log)

    def frame(self, window):
        """The window with its frame on the screen now, as the window
        manager tells it or, where it tells none, as its own window around
        the program's stands."""
        return self.screen.frame(window) if self.tells_frames else self.screen.outer_frame(window)

    def first_picture(self, window):
        return self.screen.first_picture(window, self.tells_frames, self.frame_placed_after_map)

    def shown(self, app):
        return self.screen.window(MAIN_TITLE)

    def wait_shown(self, app):
        app.main = super().wait_shown(app)
        self.screen.watch(app.main)
        return app.main

    def about_shown(self, app):
        return self.screen.window(ABOUT_TITLE)

    def about_gone(self, app, about):
        return not self.screen.viewable(about)

    def keyboard_on_main(self, app):
        focus = self.screen.focus()
        if self.ewmh:
            return self.screen.active() == app.main.id and focus == app.main.id
        return focus == app.main.id

    def keyboard_on_about(self, app, about):
        if not self.grants_activation:
            return True
        if self.ewmh:
            return self.screen.active() == about.id
        return self.screen.focus() == about.id

    def keyboard_seen(self, app):
        return 'active window 0x%x, focus 0x%x' % (self.screen.active() or 0, self.screen.focus() or 0)

    def focus_main(self, app):
        screen = self.screen
        if self.ewmh:
            screen.activate(app.main)
            wait_for('the main window to be active and have the keyboard', lambda: self.keyboard_on_main(app),
                     seen=lambda: self.keyboard_seen(app), timeout=30)
            return
        # Without EWMH the keyboard follows the pointer (twm): the user
        # points at the window.
        x, y, width, height = self.frame(app.main)
        screen.move_pointer(x + width // 2, y + height // 2)
        wait_for('the main window to have the keyboard', lambda: screen.focus() == app.main.id,
                 seen=lambda: 'focus 0x%x' % (screen.focus() or 0), timeout=30)


# --- Wayland compositors ----------------------------------------------------

class WaylandCompositor(Desktop):
    kind = 'wayland'
    socket = 'wayland-velmora'
    as_nobody = True
    # The compositor's command, with the placeholders of config and
    # {socket}.
    command = ()
    # Variables the compositor runs with.
    environment = {}

    def missing(self):
        return super().missing() + [tool for tool in programs_of(self.command) if shutil.which(tool) is None]

    def start_desktop(self):
        owner = NOBODY if self.as_nobody else 0
        self.runtime = self.work.runtime(self.name, owner)
        self.env = program_env(self.work, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime, **self.environment)
        self.compositor = self.spawn(self.name, self.command_line(), env=self.env, as_nobody=self.as_nobody)
        try:
            wait_for('%s to open its socket' % self.name, lambda: self.compositor.ended() or self.ready(), timeout=60,
                     seen=lambda: self.compositor.log_tail(3))
        except Timeout:
            pass
        if not self.ready() or self.compositor.ended():
            raise CannotStart('%s does not run nested here: %s' % (self.name, self.compositor.log_tail(3)))

    def command_line(self):
        return [self.fill(part).replace('{socket}', self.socket) for part in self.command]

    def ready(self):
        return os.path.exists(os.path.join(self.runtime, self.socket))

    def launch(self, log, **env):
        started = Started('velmora', [self.work.velmora], log, as_nobody=self.as_nobody,
                          env=dict(self.env, WAYLAND_DISPLAY=self.socket, QT_QPA_PLATFORM='wayland',
                                   WAYLAND_DEBUG='client', **env))
        return App(self, started, log)

    def shown(self, app):
        return self.design()

    def before_launch(self):
        # The program is found on the screen by its picture: the picture
        # of the one before must be gone first (a compositor may show it a
        # moment after the program ended).
        wait_for('the screen without the window of the program before', lambda: self.design() is None)

    def about_shown(self, app):
        """The About window's xdg_toplevel, once the program named it."""
        return self.toplevel_named(app, ABOUT_TITLE)

    @staticmethod
    def toplevel_named(app, title):
        found = None
        for line in app.protocol():
            match = re.search(r'-> xdg_toplevel@(\d+)\.set_title\("%s"\)' % re.escape(title), line)
            if match:
                found = match.group(1)
        return found

    def about_gone(self, app, about):
        return any('-> xdg_toplevel@%s.destroy()' % about in line for line in app.protocol())

    @staticmethod
    def surfaces(app):
        """The program's toplevels by title, as wl_surface names."""
        surface_of, toplevel_of, named = {}, {}, {}
        for line in app.protocol():
            found = re.search(r'-> xdg_wm_base@\d+\.get_xdg_surface\(new id (xdg_surface@\d+), (wl_surface@\d+)\)', line)
            if found:
                surface_of[found.group(1)] = found.group(2)
            found = re.search(r'-> (xdg_surface@\d+)\.get_toplevel\(new id (xdg_toplevel@\d+)\)', line)
            if found:
                toplevel_of[found.group(2)] = surface_of.get(found.group(1))
            found = re.search(r'-> (xdg_toplevel@\d+)\.set_title\("([^"]*)"\)', line)
            if found and found.group(2) not in named:
                named[found.group(2)] = toplevel_of.get(found.group(1))
        return named

    def keyboard_window(self, app):
        """The title of the window the compositor last gave the keyboard
        to, where the last keyboard enter or leave the program was told of
        is an enter: the window whose toplevel the program named so (the
        program may make other surfaces first, such as the one it asks the
        compositor about decorations with)."""
        titles = {surface: title for title, surface in self.surfaces(app).items()}
        last = None
        for line in app.protocol():
            found = re.search(r'wl_keyboard@\d+\.(enter|leave)\(\d+, (wl_surface@\d+)', line)
            if found:
                last = found.groups()
        return titles.get(last[1]) if last and last[0] == 'enter' else None

    def keyboard_on_main(self, app):
        return self.keyboard_window(app) == MAIN_TITLE

    def keyboard_seen(self, app):
        return 'keyboard on %s' % self.keyboard_window(app)

    def point_at(self, app, point):
        """Moves the compositor's pointer to a point of the program's
        windows and waits until the program is told the pointer is there:
        a press where the pointer stands elsewhere (the compositor's panel)
        would be the user clicking something else. The pointer goes by a
        neighbour first, as one already at the point is told nothing."""
        before = len(app.protocol())
        self.screen.move_pointer(point[0] + 1, point[1])
        self.screen.move_pointer(*point)

        def over_window():
            lines = [line for line in app.protocol()[before:] if re.search(r'wl_pointer@\d+\.(enter|leave|motion)\(', line)]
            return bool(lines) and not re.search(r'\.leave\(', lines[-1])

        wait_for('the pointer over the program at %d,%d' % tuple(point), over_window, timeout=30,
                 seen=lambda: ' | '.join(l for l in app.protocol()[before:] if 'wl_pointer' in l)[-300:] or 'nothing')

    def click(self, app, point):
        self.point_at(app, point)
        before = len(app.protocol())
        self.screen.button(True)
        self.screen.button(False)
        wait_for('the program to get the click', lambda: any(
            re.search(r'wl_pointer@\d+\.button\(\d+, \d+, \d+, 0\)', line) for line in app.protocol()[before:]),
            timeout=30, seen=lambda: ' | '.join(app.protocol()[before:][-3:]))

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
        point = self.main_point(design)
        self.point_at(app, point)
        self.screen.button(True)
        self.screen.button(False)


class Sway(WaylandCompositor):
    """sway, tiling: it floats the fixed-size windows; its tree is read
    through its IPC."""
    tiling = True
    shell = 'xdg_shell'
    config = {'sway.conf': 'output * bg #336699 solid_color\n'}
    environment = {'WLR_BACKENDS': 'x11', 'WLR_RENDERER': 'pixman'}
    command = ('sway', '-c', '{work}/sway.conf')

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
            if node.name == title and node.type in ('con', 'floating_con') and (
                    shell is None or node.ipc_data.get('shell') == shell):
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
        node = wait_for('the main window in sway', lambda: self.node(MAIN_TITLE, self.shell),
                        seen=lambda: self.node(MAIN_TITLE))
        r = node.rect
        self.screen.click(r.x + 20, r.y + 40)


class SwayXWayland(Sway):
    """The program on the X11 platform, on sway's XWayland display."""
    kind = 'xwayland'
    shell = 'xwayland'

    def missing(self):
        return super().missing() + [tool for tool in ('Xwayland',) if shutil.which(tool) is None]

    def start_desktop(self):
        super().start_desktop()
        # sway hands its X display to what it starts.
        where = self.work.log('xwayland-display')
        self.ipc().command('exec sh -c \'echo "$DISPLAY" > %s\'' % where)
        self.x_display = wait_for("sway's XWayland display", lambda: open(where).read().strip(), timeout=60)

    def launch(self, log, **env):
        started = Started('velmora', [self.work.velmora], log, as_nobody=True,
                          env=dict(self.env, DISPLAY=self.x_display, QT_QPA_PLATFORM='xcb', **env))
        return App(self, started, log)

    def click(self, app, point):
        # On the X11 platform the program keeps no protocol log to show
        # the click arrived.
        self.screen.click(*point)

    def shown(self, app):
        return self.floating(MAIN_TITLE, 'xwayland') and self.node(MAIN_TITLE, 'xwayland')


class Cage(WaylandCompositor):
    """A kiosk: it starts the program itself and ends with it."""
    kiosk = True
    command = ('cage',)
    environment = {'WLR_BACKENDS': 'x11', 'WLR_RENDERER': 'pixman'}

    def start_desktop(self):
        self.runtime = self.work.runtime(self.name)
        self.env = program_env(self.work, DISPLAY=self.display, XDG_RUNTIME_DIR=self.runtime, **self.environment)

    def launch(self, log, **env):
        argv = ['cage', '--', 'sh', '-c', 'QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client exec "$0" >"$1" 2>&1',
                self.work.velmora, log]
        kiosk = Started('cage', argv, self.log, env=dict(self.env, **env), as_nobody=True)
        return App(self, kiosk, log)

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


class KWin(WaylandCompositor):
    """KDE's KWin, nested. Debian's binary carries a file capability, which
    a container's bounding set refuses at exec: a plain copy runs."""
    command = ('dbus-run-session', '--', '{work}/kwin-bin/kwin_wayland', '--x11-display', '{display}',
               '--socket', '{socket}', '--width', '1024', '--height', '768', '--no-lockscreen',
               '--no-global-shortcuts', '--no-kactivities')

    def missing(self):
        return super().missing() + [tool for tool in ('kwin_wayland',) if shutil.which(tool) is None]

    def command_line(self):
        copy = self.work.file('kwin-bin')
        os.makedirs(copy, exist_ok=True)
        os.chmod(copy, 0o755)
        binary = os.path.join(copy, 'kwin_wayland')
        shutil.copy(shutil.which('kwin_wayland'), binary)
        os.chmod(binary, 0o755)
        return super().command_line()


# --- the screen reader's view -----------------------------------------------

class ScreenReader(Desktop):
    """Xvfb with a session bus and the accessibility bus, no window
    manager: what Orca would read, over AT-SPI."""
    kind = 'atspi'
    needs = ('dbus-daemon',)

    def browser_stand_in(self, name):
        """A folder, for the program's PATH, holding an xdg-open that notes
        each address it is asked to open in the file it returns (emptied
        now): the program's browser, without a browser."""
        folder = self.work.file(name + '-bin')
        os.makedirs(folder, exist_ok=True)
        opened = self.work.file(name + '-opened')
        if os.path.exists(opened):
            os.remove(opened)
        stand_in = os.path.join(folder, 'xdg-open')
        with open(stand_in, 'w') as f:
            f.write('#!/bin/sh\necho "$*" >>"%s"\n' % opened)
        os.chmod(stand_in, 0o755)
        return folder, opened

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
        address_file = self.work.log('bus-address')
        bus = self.spawn('dbus-daemon', ['dbus-daemon', '--session', '--nofork', '--print-address=1'],
                         log=address_file)

        def address_said():
            with open(address_file) as f:
                said = [line.strip() for line in f if line.startswith(('unix:', 'tcp:'))]
            return said[0] if said else None

        address = wait_for('the session bus', lambda: bus.ended() and 'ended' or address_said(),
                           seen=lambda: bus.log_tail(3))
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

    def shown(self, app):
        return self.screen.window(MAIN_TITLE)
