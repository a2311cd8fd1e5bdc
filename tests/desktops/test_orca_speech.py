"""What a blind user hears: Orca itself reads the program, as it would to
someone at the keyboard, and what it says is read back from its debug log
(its speech goes nowhere else: no speech server answers). Play tells the
column and the counter; the board tells its highlighted numbers when asked
about it in flat review; a review of the window reads what the window
shows and no old announcement nor the separator; About is read when it
opens, title, version and addresses in the order they stand, the web
address with what it does; the web address is a link that flat review
reaches, tells with its description and follows, and that AT-SPI's
Hyperlink and Action interfaces tell and follow; a focused box is read
with its number and its highlight.

The keys are Orca's desktop layout: the keypad's minus enters and leaves
flat review, its plus twice reads the whole window, 7 and 9 go up and
down a line, 4 and 6 to the item before and after, 5 with Insert tells
about the object under review, and the keypad's slash clicks it."""
import os
import re
import shutil
import threading
import tty

import pytest

from waiting import expect, wait_for

pytestmark = pytest.mark.where(lambda desktop: desktop.kind == 'atspi')

# Orca's debug log: one line a thing it says, "SPEECH OUTPUT: '...'" and
# the voice after the closing quote.
SPOKEN = re.compile(r" - SPEECH OUTPUT: '(.*)'(?: ?\{.*\}|None|\[.*\])?$")
COLUMN = r'(\d{1,2}), (\d{1,2}), (\d{1,2}), (\d{1,2}), (\d{1,2}), (\d{1,2})'
# Orca's modifier in its desktop layout.
ORCA_KEY = 'Insert'


class Orca:
    """Orca 43 on the desktop's buses, its speech read from its debug log.
    Orca finds no speech server, so what it would speak is only written
    down."""

    started = 0

    def __init__(self, desktop):
        self.desktop = desktop
        # A log of its own for each start: waits read from its beginning.
        Orca.started += 1
        self.debug = desktop.work.log('orca-debug.%d.log' % Orca.started)
        # Orca writes its debug log through a buffer it never flushes,
        # except to a terminal, where each line goes as it is written: it
        # writes to a terminal of the test's own, copied into the log.
        self.terminal, answer = os.openpty()
        tty.setraw(answer)
        self.answer = answer
        threading.Thread(target=self._copy, daemon=True).start()
        home = desktop.work.file('orca-home')
        shutil.rmtree(home, ignore_errors=True)
        os.makedirs(home)
        # Orca's speech client is pointed at no server and given nothing to
        # start one with: it gives up at once, and Orca only writes down
        # what it would say. (Let start a speech dispatcher, it may hang
        # Orca's start where no sound is.)
        env = dict(desktop.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                   SPEECHD_CMD=desktop.work.file('no-speech-dispatcher'),
                   SPEECHD_ADDRESS='unix_socket:' + desktop.work.file('no-speech-dispatcher.sock'))
        self.process = desktop.spawn('orca', ['orca', '--replace', '--debug-file=' + os.ttyname(answer)], env=env,
                                     log=desktop.work.log('orca.log'))
        wait_for('Orca to start', lambda: self.process.ended() and 'ended' or self.said_in(0, 'Screen reader on'),
                 timeout=120, seen=lambda: self.process.log_tail())
        assert not self.process.ended(), 'atspi: Orca ended: %s' % self.process.log_tail()

    def _copy(self):
        with open(self.debug, 'ab', buffering=0) as log:
            while True:
                try:
                    data = os.read(self.terminal, 1 << 16)
                except OSError:
                    return
                if not data:
                    return
                log.write(data)

    def mark(self):
        """Where the log stands now: what Orca says from here on."""
        return os.path.getsize(self.debug)

    def said(self, since):
        with open(self.debug, 'rb') as f:
            f.seek(since)
            text = f.read().decode('utf-8', 'replace')
        # A line still being written is not said yet.
        lines = text.split('\n')[:-1]
        return [m.group(1) for m in map(SPOKEN.search, lines) if m]

    def said_in(self, since, pattern):
        """The first thing said since the mark that the pattern finds."""
        for spoken in self.said(since):
            if re.search(pattern, spoken):
                return spoken
        return None

    def wait_said(self, since, pattern, what, timeout=90):
        """Waits until Orca says something that the pattern finds; fails
        with what it said instead."""
        try:
            return wait_for(what, lambda: self.said_in(since, pattern), timeout=timeout)
        except Exception:
            expect(False, 'atspi', what, 'Orca to say /%s/' % pattern, self.said(since)[-25:])

    def keys(self, *presses):
        """Presses keys one after another ('KP_Add', or 'Insert+KP_Begin'
        together)."""
        for press in presses:
            self.desktop.key(*press.split('+'))

    def stop(self):
        self.process.stop()
        os.close(self.answer)
        os.close(self.terminal)


@pytest.fixture
def heard(desktop, launch):
    """The program on the desktop, then Orca started on it (Orca started
    first misses the window's first activation, with no window manager to
    give it again), its first words on the focused Play button heard; a
    browser stand-in on the program's PATH notes what it is asked to
    open."""
    if shutil.which('orca') is None:
        pytest.skip('atspi: Orca is not installed')
    folder, opened = desktop.browser_stand_in('orca')
    app = launch(QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', PATH=folder)
    main = desktop.wait_shown(app)
    # No window manager gives the window the keyboard: a click on an empty
    # corner of it does, as a user's would.
    x, y, width, height = desktop.screen.outer_frame(main)
    desktop.screen.click(x + width - 4, y + height - 4)
    orca = Orca(desktop)
    try:
        orca.wait_said(0, r'^Oyna push button', 'the program under Orca')
        yield app, opened, orca
    finally:
        orca.stop()


def about_link(app):
    """The About window's link, as pyatspi sees it."""
    import gi
    gi.require_version('Atspi', '2.0')
    import pyatspi
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.get_process_id() == app.pid:
            return pyatspi.findDescendant(candidate, lambda x: x.getRoleName() == 'link')
    return None


def open_about(orca):
    since = orca.mark()
    orca.keys('Alt_L+h')
    said = orca.wait_said(since, r'^Hakkında\.\.\. dialog', 'About opening')
    orca.wait_said(since, r'^Tamam push button', 'About focusing OK')
    return said


def play(orca):
    """Play from the keyboard; what Orca says of it, and the column."""
    since = orca.mark()
    orca.keys('Alt_L+o')
    said = orca.wait_said(since, COLUMN, 'Play')
    return said, re.search(COLUMN, said).group(0)


def read_window(orca):
    """Flat review's reading of the whole window, line by line; flat
    review is left again afterwards."""
    since = orca.mark()
    orca.keys('KP_Subtract')
    orca.wait_said(since, r'^Entering flat review', 'flat review')
    since = orca.mark()
    orca.keys('KP_Add', 'KP_Add')
    # The counter's line is the window's last.
    orca.wait_said(since, r'^Oynanan Kolon Sayısı:', 'reading the window')
    lines = orca.said(since)
    leave = orca.mark()
    orca.keys('KP_Subtract')
    orca.wait_said(leave, r'^Leaving flat review', 'leaving flat review')
    return lines


def test_play_tells_column_and_counter(heard):
    orca = heard[2]
    said, column = play(orca)
    expect(re.search(COLUMN + r'\. Oynanan kolon sayısı: 1\.?$', said), 'atspi', 'Play under Orca',
           'the column and the counter 1', said)
    since = orca.mark()
    orca.keys('Alt_L+o')
    said = orca.wait_said(since, COLUMN, 'a second Play')
    expect(re.search(r'Oynanan kolon sayısı: 2\.?$', said), 'atspi', 'a second Play under Orca', 'the counter 2', said)


def test_review_reads_only_what_the_window_shows(heard):
    """After Play and after Reset, reading the whole window gives the
    board, the row, the buttons and the counter: no announcement that no
    longer stands, no separator."""
    orca = heard[2]
    _, column = play(orca)
    lines = read_window(orca)
    stale = [line for line in lines if 'kolon sayısı:' in line.lower() and 'Oynanan Kolon' not in line
             or re.search(COLUMN.replace(', ', ' ?, '), line)]
    expect(not stale, 'atspi', 'reading the window after Play', 'no announcement read', stale)
    rule = [line for line in lines if 'çizgi' in line or 'separator' in line]
    expect(not rule, 'atspi', 'reading the window', 'no separator read', rule)
    expect(any(line == ' '.join(column.split(', ')) for line in lines), 'atspi', 'reading the window after Play',
           'the result row %r' % column, lines)

    since = orca.mark()
    orca.keys('Alt_L+s')
    orca.wait_said(since, 'sıfırlandı', 'Reset')
    lines = read_window(orca)
    stale = [line for line in lines if 'sıfırlandı' in line or re.search(COLUMN, line)]
    expect(not stale, 'atspi', 'reading the window after Reset', 'no announcement read', stale)
    expect(lines[-1:] == ['Oynanan Kolon Sayısı: 0'], 'atspi', 'reading the window after Reset',
           'the counter 0 last', lines)


def test_board_tells_its_highlight_in_review(heard):
    """In flat review, the board's caption, asked about, tells which
    numbers are highlighted on it; after Reset, none."""
    orca = heard[2]
    _, column = play(orca)

    def board_asked():
        since = orca.mark()
        orca.keys('KP_Subtract')
        orca.wait_said(since, r'^Entering flat review', 'flat review')
        since = orca.mark()
        orca.keys(ORCA_KEY + '+KP_Home')
        orca.wait_said(since, r'^Velmora$', 'flat review at the top of the window')
        since = orca.mark()
        orca.keys(ORCA_KEY + '+KP_Begin')
        orca.wait_said(since, r'^Velmora panel', 'asking about the board')
        # Orca answers in order: all of the answer comes before it says
        # it leaves flat review.
        orca.keys('KP_Subtract')
        orca.wait_said(since, r'^Leaving flat review', 'leaving flat review')
        said = orca.said(since)
        return said[:said.index('Leaving flat review.')]

    said = board_asked()
    expect(any(re.match('Son kolonda çıkanlar: %s\\.?$' % column, line) for line in said), 'atspi',
           'the board asked about after Play', 'its highlighted numbers %s' % column, said)
    since = orca.mark()
    orca.keys('Alt_L+s')
    orca.wait_said(since, 'sıfırlandı', 'Reset')
    said = board_asked()
    expect(not [line for line in said if 'Son kolonda' in line], 'atspi', 'the board asked about after Reset',
           'no highlighted number', said)


def test_about_read_in_order(heard):
    """About opening: its title, version, e-mail and web address, in the
    order they stand, then its focused OK button."""
    orca = heard[2]
    since = orca.mark()
    orca.keys('Alt_L+h')
    said = orca.wait_said(since, r'^Hakkında\.\.\. dialog', 'About opening')
    order = ['Velmora', 'Version 2.0.0', 'E-mail: ', 'Web Adres: https://']
    places = [said.find(text) for text in order]
    expect(-1 not in places and places == sorted(places), 'atspi', 'About opening',
           'in order %s' % order, said)
    orca.wait_said(since, r'^Tamam push button', 'About focusing OK')


def test_about_tells_the_link(heard):
    """About opening: the web address is followed by its description,
    which says, in the window's Turkish, that it is a link and where it
    leads."""
    app, _, orca = heard
    said = open_about(orca)
    link = about_link(app)
    assert link is not None, 'atspi: no link in About'
    expect(link.description and 'web sayfası' in link.description, 'atspi', 'the link of About',
           'a description in Turkish of where it leads', link.description)
    told = '%s (%s)' % (link.name, link.description)
    expect(told in said, 'atspi', 'About opening', 'the address with its description %r' % told, said)


def test_link_followed_through_its_action(heard):
    """AT-SPI's Hyperlink interface tells the link's one address, the one
    it shows, and its click action opens it, as a click of the mouse
    does."""
    app, opened, orca = heard
    open_about(orca)
    link = about_link(app)
    assert link is not None, 'atspi: no link in About'
    try:
        hyperlink = link.queryHyperlink()
        told = (hyperlink.nAnchors, hyperlink.getURI(0), hyperlink.getObject(0) == link)
    except NotImplementedError:
        told = None
    expect(told == (1, link.name, True), 'atspi', 'the link\'s Hyperlink interface',
           'one anchor, the address it shows %r, the link itself' % link.name, told)
    action = link.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    expect('click' in names, 'atspi', 'the link\'s actions', 'a click action', names)
    action.doAction(names.index('click'))

    def asked():
        if not os.path.exists(opened):
            return None
        with open(opened) as f:
            text = f.read()
        return text.endswith('\n') and text.split()

    asked = wait_for('the link followed', asked, timeout=60)
    expect(asked == [link.name], 'atspi', 'the link\'s click action', 'the browser asked to open %s' % link.name,
           asked)


def test_link_reviewed_and_followed(heard):
    """In flat review the web address is called a link, and flat review's
    click opens it."""
    _, opened, orca = heard
    since = orca.mark()
    orca.keys('Alt_L+h')
    orca.wait_said(since, r'^Tamam push button', 'About opening')
    since = orca.mark()
    orca.keys('KP_Subtract')
    orca.wait_said(since, r'^Entering flat review', 'flat review')
    # From the top down the lines to the web address's, then to its
    # second item.
    # The top line holds the icon and the title; what Orca says of the
    # focused button on entering flat review may come after the mark.
    since = orca.mark()
    orca.keys(ORCA_KEY + '+KP_Home')
    line = orca.wait_said(since, r'Velmora', 'the top of the window')
    for _ in range(12):
        if line.startswith('Web Adres:'):
            break
        since = orca.mark()
        orca.keys('KP_Page_Up')
        line = orca.wait_said(since, r'.', 'the next line')
    expect(line and line.startswith('Web Adres:'), 'atspi', 'About in flat review', 'a line with the web address',
           line)
    # Along the line, item by item, to the address.
    item = line
    for _ in range(4):
        if item.startswith('https://'):
            break
        since = orca.mark()
        orca.keys('KP_Right')
        item = orca.wait_said(since, r'.', 'the next item')
    expect(item.startswith('https://'), 'atspi', 'the web address in flat review', 'an item of its line', item)
    since = orca.mark()
    orca.keys(ORCA_KEY + '+KP_Begin')
    said = orca.wait_said(since, r'^https://', 'asking about the web address')
    expect(re.search(r'^https://\S+ link\b', said), 'atspi', 'the web address asked about', 'a link', said)
    # Its description is said with it: Orca 43 says the window's
    # description before the object and then passes over the object's
    # own, so it is the window's that tells it, after the address.
    description = about_link(heard[0]).description
    answer = orca.said(since)
    expect(description and any(description in line for line in answer), 'atspi', 'the web address asked about',
           'its description %r' % description, answer)
    orca.keys('KP_Divide')
    expect(wait_for('the link followed', lambda: os.path.exists(opened), timeout=60), 'atspi',
           'clicking the link in flat review', 'the browser asked to open it', 'nothing opened')


def test_focused_box_read(heard, desktop):
    """A board box of the column, focused by the mouse, is read with its
    name, its number and its highlight."""
    orca = heard[2]
    _, column = play(orca)
    number = int(column.split(', ')[0])
    import gi
    gi.require_version('Atspi', '2.0')
    import pyatspi
    box = None
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == heard[0].pid:
            box = pyatspi.findDescendant(app, lambda x: x.name == 'Sayı %d' % number and x.getRoleName() == 'text')
    assert box is not None, 'atspi: no box named Sayı %d' % number
    extents = box.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    since = orca.mark()
    desktop.screen.click(extents.x + extents.width // 2, extents.y + extents.height // 2)
    said = orca.wait_said(since, r'^Sayı %d\b' % number, 'the focused box')
    expect(said.startswith('Sayı %d read only text' % number), 'atspi', 'a focused box of the column',
           'its name and role', said)
    orca.wait_said(since, r'^%d\.?$' % number, 'the focused box\'s number', timeout=30)
    orca.wait_said(since, r'Son kolonda çıktı', 'the focused box\'s highlight', timeout=30)
