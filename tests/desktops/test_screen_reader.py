"""Velmora as a screen reader (Orca) sees it over AT-SPI: the roles and
relations, the locked boxes read-only, Play and Reset heard, the About
window a modal dialog with an image and a link, the link blocked while
the system-information message box stands, and the main window's
controls saying they cannot be used behind the About window."""
import os
import time

import pytest

from waiting import expect

pytestmark = pytest.mark.where(lambda desktop: desktop.kind == 'atspi')


class Reader:
    """The pyatspi side, in the test process: loaded once the fixture set
    the accessibility bus up (it reads the bus address at import)."""

    def __init__(self):
        import gi
        gi.require_version('Atspi', '2.0')
        import pyatspi
        from gi.repository import Atspi, GLib
        # The program may answer slowly on a busy machine (a sanitizer
        # build, say): each call waits up to 30 s, not the library's 0.8 s.
        Atspi.set_timeout(30000, 60000)
        self.pyatspi, self.GLib = pyatspi, GLib
        self.shown = []
        pyatspi.Registry.registerEventListener(self._on_showing, 'object:state-changed:showing')

    def _on_showing(self, event):
        if event.detail1 and event.source.getRoleName() == 'notification':
            self.shown.append(event.source.name)

    def pump(self, seconds, until=None):
        """Turns the main loop, which reads events off the bus, until the
        condition holds or the time is up."""
        end = time.monotonic() + seconds
        while True:
            while self.GLib.MainContext.default().iteration(False):
                pass
            self.pyatspi.Registry.pumpQueuedEvents()
            if until is not None and until():
                return True
            if time.monotonic() >= end:
                return bool(until and until())
            time.sleep(0.05)

    def application(self, pid):
        for candidate in self.pyatspi.Registry.getDesktop(0):
            try:
                if candidate is not None and candidate.get_process_id() == pid:
                    return candidate
            except self.GLib.GError:
                pass
        return None

    def find(self, node, role, name=None):
        if node is None:
            return None
        try:
            if node.getRoleName() == role and (name is None or node.name == name):
                return node
            children = [node.getChildAtIndex(i) for i in range(node.childCount)]
        except self.GLib.GError:
            return None   # gone while the tree was walked (a window that just closed)
        for child in children:
            found = self.find(child, role, name)
            if found is not None:
                return found
        return None

    @staticmethod
    def actions(node):
        action = node.queryAction()
        return [action.getName(i) for i in range(action.nActions)]

    @staticmethod
    def press(node):
        action = node.queryAction()
        for i in range(action.nActions):
            if action.getName(i) == 'Press':
                return action.doAction(i)
        return False

    @staticmethod
    def text(node):
        return node.queryText().getText(0, -1)

    def sensitive(self, node):
        return node.getState().contains(self.pyatspi.STATE_SENSITIVE)


@pytest.fixture(scope='session')
def reader(desktop):
    return Reader()


@pytest.fixture
def program(desktop, launch, reader):
    """The program with a browser stand-in on its PATH that notes what it
    is asked to open (and no system-information tool), on the bus."""
    folder, opened = desktop.browser_stand_in('atspi')
    app = launch(QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', PATH=folder)
    desktop.wait_shown(app)
    reader.shown.clear()
    reader.pump(60, lambda: reader.application(app.pid) is not None)
    root = reader.application(app.pid)
    assert root is not None, 'atspi: the program is not on the accessibility bus: %s' % app.process.log_tail()
    main = reader.find(root, 'frame', 'Velmora')
    assert main is not None, 'atspi: the main window is not a frame'
    return app, root, main, opened


def test_counter_labelled(reader, program):
    _, root, main, _ = program
    counter = reader.find(root, 'text', 'Oynanan kolon sayısı')
    label = reader.find(root, 'label', 'Oynanan Kolon Sayısı:')
    targets = [r.getTarget(0).name for r in label.getRelationSet()
               if r.getRelationType() == reader.pyatspi.RELATION_LABEL_FOR] if label is not None else []
    expect(counter is not None and counter.name in targets, 'atspi', 'the counter label', 'labels the counter',
           'label %s, its targets %s' % (label, targets))


def test_locked_box_read_only(reader, program):
    _, root, _, _ = program
    box = reader.find(root, 'text', 'Sayı 1')
    states = box.getState()
    expect(states.contains(reader.pyatspi.STATE_READ_ONLY) and not states.contains(reader.pyatspi.STATE_EDITABLE),
           'atspi', 'a locked box', 'read-only and not editable', [s.value_nick for s in states.getStates()])
    try:
        editable = box.queryEditableText()
        editable.setTextContents('X')
        editable.insertText(0, '7', 1)
    except NotImplementedError:
        pass
    reader.pump(0.3)
    expect(reader.text(box) == '1', 'atspi', 'an edit of a locked box', 'the box still says 1', reader.text(box))


def test_play_and_reset_heard(reader, program):
    _, root, _, _ = program
    reader.press(reader.find(root, 'push button', 'Oyna'))
    reader.pump(30, lambda: len(reader.shown) >= 1)
    row = [reader.text(reader.find(root, 'text', 'Sıralı kolonun %d. sayısı' % i)) for i in range(1, 7)]
    expect(reader.shown[-1:] == ['%s. Oynanan kolon sayısı: 1' % ', '.join(row)], 'atspi', 'Play',
           'the sorted column and the counter announced',
           'announced %s, the row shows %s' % (reader.shown, row))
    reader.press(reader.find(root, 'push button', 'Sıfırla'))
    reader.pump(30, lambda: len(reader.shown) >= 2)
    expect(len(reader.shown) == 2 and 'sıfırlandı' in reader.shown[-1], 'atspi', 'Reset', 'a cleared board announced',
           reader.shown)


def open_about(reader, root, main):
    reader.press(reader.find(main, 'push button', 'Hakkında...'))
    reader.pump(60, lambda: reader.find(root, 'dialog', 'Hakkında...') is not None)
    dialog = reader.find(root, 'dialog', 'Hakkında...')
    assert dialog is not None, 'atspi: About: expected a dialog; seen none'
    return dialog


def test_about_dialog_and_link(reader, program):
    """A modal dialog with an image and a link that can be followed."""
    _, root, main, opened = program
    dialog = open_about(reader, root, main)
    expect(dialog.getState().contains(reader.pyatspi.STATE_MODAL), 'atspi', 'About', 'a modal dialog', 'not modal')
    expect(reader.find(dialog, 'image') is not None, 'atspi', 'About', 'the icon an image', 'no image')
    link = reader.find(dialog, 'link')
    expect(link is not None and link.name.startswith('https://'), 'atspi', 'About', 'the web address a link',
           link and link.name)
    expect('Press' in reader.actions(link), 'atspi', 'the link', 'a Press action', reader.actions(link))
    reader.press(link)
    reader.pump(30, lambda: os.path.exists(opened))
    expect(os.path.exists(opened), 'atspi', 'pressing the link', 'the browser asked to open it', 'nothing opened')


def test_link_blocked_behind_message_box(reader, program):
    """Without a system-information tool About says so in a message box,
    its modal child: while that stands the link cannot be followed."""
    _, root, main, opened = program
    dialog = open_about(reader, root, main)
    link = reader.find(dialog, 'link')
    sysinfo = reader.find(dialog, 'push button', 'Sistem Bilgisi')
    expect(sysinfo is not None, 'atspi', 'About', 'a system-information button', 'none')
    reader.press(sysinfo)

    def message():
        return reader.find(root, 'label', 'System Information Is Unavailable At This Time')

    reader.pump(30, message)
    expect(message() is not None, 'atspi', 'system information', 'a message that it is unavailable', 'none')
    expect(not reader.sensitive(link) and not reader.actions(link), 'atspi', 'the link behind the message box',
           'not usable and no actions', 'sensitive %s, actions %s' % (reader.sensitive(link), reader.actions(link)))
    action = link.queryAction()
    for i in range(action.nActions):
        action.doAction(i)
    # Where the check is that nothing happens, the bus is watched a while.
    reader.pump(1.5)
    expect(not os.path.exists(opened), 'atspi', 'the link behind the message box', 'not followed', 'followed')
    box_window = message().parent
    while box_window is not None and box_window.getRoleName() not in ('alert', 'dialog'):
        box_window = box_window.parent
    reader.press(reader.find(box_window, 'push button'))
    expect(reader.pump(30, lambda: message() is None), 'atspi', 'the message box OK', 'the message box closes',
           'it stays')


def test_main_window_blocked_behind_about(reader, program):
    """Behind the About window the main window's controls say they cannot
    be used, offer no action and do nothing when pressed; after OK they
    can be used again."""
    _, root, main, _ = program
    counter = reader.find(root, 'text', 'Oynanan kolon sayısı')
    box = reader.find(root, 'text', 'Sayı 1')
    play = reader.find(main, 'push button', 'Oyna')
    behind = [reader.find(main, 'push button', name) for name in ('Oyna', 'Sıfırla', 'Hakkında...', 'Çıkış')]
    dialog = open_about(reader, root, main)
    ok = reader.find(dialog, 'push button', 'Tamam')
    expect(ok is not None and reader.sensitive(ok), 'atspi', 'About', 'its OK usable', ok)
    usable = [n.name for n in behind + [counter, box] if reader.sensitive(n)]
    expect(not usable, 'atspi', 'behind About', 'no control usable', usable)
    offered = [n.name for n in behind if reader.actions(n)]
    expect(not offered, 'atspi', 'behind About', 'no button offering an action', offered)
    before = reader.text(counter)
    for node in behind:
        reader.press(node)
    reader.pump(1)
    expect(reader.text(counter) == before, 'atspi', 'buttons pressed behind About', 'the counter unchanged',
           reader.text(counter))
    dialogs = [root.getChildAtIndex(i) for i in range(root.childCount)]
    count = sum(1 for d in dialogs if d is not None and d.getRoleName() == 'dialog')
    expect(count == 1, 'atspi', 'About pressed behind About', 'one About dialog', count)
    reader.press(ok)
    expect(reader.pump(30, lambda: reader.sensitive(play)), 'atspi', 'OK of About', 'the main window usable again',
           'Play not usable')


def test_text_questions_answered(reader, program):
    """Every question on a box's text, with every boundary, at both ends
    of the text and past them, is answered (within the bus's deadline):
    none hangs the program. A screen reader reading a box hears its whole
    number: the line at the caret, and one run of text attributes."""
    _, root, _, _ = program
    reader.press(reader.find(root, 'push button', 'Oyna'))
    reader.pump(30, lambda: len(reader.shown) >= 1)
    pyatspi = reader.pyatspi
    boundaries = [pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START, pyatspi.TEXT_BOUNDARY_WORD_END,
                  pyatspi.TEXT_BOUNDARY_SENTENCE_START, pyatspi.TEXT_BOUNDARY_SENTENCE_END,
                  pyatspi.TEXT_BOUNDARY_LINE_START, pyatspi.TEXT_BOUNDARY_LINE_END]
    for name in ('Sıralı kolonun 6. sayısı', 'Sayı 49', 'Oynanan kolon sayısı'):
        text = reader.find(root, 'text', name).queryText()
        whole = text.getText(0, -1)
        length = text.characterCount
        unanswered = []
        for offset in (-1, 0, max(0, length - 1), length, length + 1, 1 << 30):
            for boundary in boundaries:
                for question in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
                    try:
                        question(offset, boundary)
                    except reader.GLib.GError as error:
                        unanswered.append('%s(%d, %s): %s' % (question.__name__, offset, boundary, error))
        expect(not unanswered, 'atspi', 'questions on the text of %s' % name, 'every one answered',
               unanswered[:3])
        line = text.getTextAtOffset(length, pyatspi.TEXT_BOUNDARY_LINE_START)
        _, start, end = text.getAttributeRun(0, False)
        expect(line[0] == whole and (start, end) == (0, length), 'atspi', 'reading %s' % name,
               'the line %r and one run of attributes over it' % whole,
               'the line %r, attributes from %d to %d' % (line[0], start, end))
