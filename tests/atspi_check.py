#!/usr/bin/python3
"""Velmora as a screen reader sees it over AT-SPI, with the program already
running on the accessibility bus: the roles and relations, the locked
boxes read-only, Play and Reset heard, and the About window a modal
dialog behind which the main window's controls say they cannot be used,
its link followed only while no message box blocks it. Prints what is
wrong and exits 1 if anything is.

    atspi_check.py OPENED

OPENED is the file the program's browser stand-in writes each address it
is asked to open to."""
import os
import sys
import time

import gi

gi.require_version('Atspi', '2.0')
import pyatspi  # noqa: E402
from gi.repository import Atspi, GLib  # noqa: E402

# The program may answer slowly on a busy machine (a sanitizer build, say):
# each call waits up to 30 s rather than the library's 0.8 s.
Atspi.set_timeout(30000, 60000)

problems = []
opened = sys.argv[1]


def check(condition, what):
    if not condition:
        problems.append(what)


def pump(seconds, until=None):
    """Turns the main loop, which reads events off the bus, until the
    condition holds or the time is up; True if it held."""
    end = time.time() + seconds
    while time.time() < end:
        while GLib.MainContext.default().iteration(False):
            pass
        pyatspi.Registry.pumpQueuedEvents()
        if until and until():
            return True
        time.sleep(0.05)
    return bool(until and until())


def application():
    for candidate in pyatspi.Registry.getDesktop(0):
        if candidate is not None and candidate.name == 'Velmora':
            return candidate
    return None


def find(node, role, name=None):
    if node is None:
        return None
    try:
        if node.getRoleName() == role and (name is None or node.name == name):
            return node
        children = [node.getChildAtIndex(i) for i in range(node.childCount)]
    except GLib.GError:
        # Gone while the tree was walked (a window that just closed).
        return None
    for child in children:
        found = find(child, role, name)
        if found is not None:
            return found
    return None


def actions(node):
    action = node.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) == 'Press':
            return action.doAction(i)
    return False


def text(node):
    return node.queryText().getText(0, -1)


def states(node):
    return node.getState()


shown = []


def on_showing(event):
    if event.detail1 and event.source.getRoleName() == 'notification':
        shown.append(event.source.name)


pyatspi.Registry.registerEventListener(on_showing, 'object:state-changed:showing')

velmora = None
pump(60, lambda: application() is not None)
velmora = application()
if velmora is None:
    print('AT-SPI: the program is not on the accessibility bus')
    sys.exit(1)
main = find(velmora, 'frame', 'Velmora')
check(main is not None, 'the main window is not a frame')
counter = find(velmora, 'text', 'Oynanan kolon sayısı')
label = find(velmora, 'label', 'Oynanan Kolon Sayısı:')
check(label is not None and counter is not None
      and any(r.getRelationType() == pyatspi.RELATION_LABEL_FOR and r.getTarget(0).name == counter.name
              for r in label.getRelationSet()), 'Label4 does not label the counter')

# A locked box is read-only, not editable, and takes no edit.
box = find(velmora, 'text', 'Sayı 1')
box_states = states(box)
check(box_states.contains(pyatspi.STATE_READ_ONLY), 'a locked box is not read-only')
check(not box_states.contains(pyatspi.STATE_EDITABLE), 'a locked box says it is editable')
try:
    editable = box.queryEditableText()
    editable.setTextContents('X')
    editable.insertText(0, '7', 1)
except NotImplementedError:
    pass
pump(0.3)
check(text(box) == '1', 'a locked box took an edit: ' + text(box))

# Play is heard as the sorted column, Reset as cleared.
press(find(velmora, 'push button', 'Oyna'))
pump(30, lambda: len(shown) >= 1)
row = [text(find(velmora, 'text', 'Sıralı kolonun %d. sayısı' % i)) for i in range(1, 7)]
check(shown[-1:] == [', '.join(row)], 'Play announced %s, the row shows %s' % (shown, row))
press(find(velmora, 'push button', 'Sıfırla'))
pump(30, lambda: len(shown) >= 2)
check(len(shown) == 2 and 'sıfırlandı' in shown[-1], 'Reset announced %s' % shown)

# The About window: a modal dialog with an image and a link that can be
# followed; behind it the main window's controls cannot be used and do
# nothing when pressed.
play = find(main, 'push button', 'Oyna')
press(find(velmora, 'push button', 'Hakkında...'))
pump(30, lambda: find(velmora, "dialog", "Hakkında...") is not None)
dialog = find(velmora, 'dialog', 'Hakkında...')
check(dialog is not None, 'the About window is not a dialog')
if dialog is not None:
    check(states(dialog).contains(pyatspi.STATE_MODAL), 'the About dialog is not modal')
    check(find(dialog, 'image') is not None, 'the icon is not an image')
    link = find(dialog, 'link')
    check(link is not None and link.name.startswith('https://'), 'the web address is not a link')
    if link is not None:
        check('Press' in actions(link), 'the link cannot be followed')
        press(link)
        pump(30, lambda: os.path.exists(opened))
        check(os.path.exists(opened), 'pressing the link opened nothing')
        if os.path.exists(opened):
            os.remove(opened)
    # With no system-information tool the About window says so in a message
    # box, its modal child: while that stands, the link cannot be followed.
    sysinfo = find(dialog, 'push button', 'Sistem Bilgisi')
    check(sysinfo is not None, 'the About window has no system-information button')
    if sysinfo is not None and link is not None:
        press(sysinfo)
        message = lambda: find(velmora, 'label', 'System Information Is Unavailable At This Time')
        pump(30, message)
        check(message() is not None, 'no message that system information is unavailable')
        check(not states(link).contains(pyatspi.STATE_SENSITIVE), 'behind the message box the link says it can be used')
        check(not actions(link), 'behind the message box the link offers %s' % actions(link))
        action = link.queryAction()
        for i in range(action.nActions):
            action.doAction(i)
        pump(1.5)
        check(not os.path.exists(opened), 'the link was followed behind the message box')
        if message() is not None:
            box_window = message().parent
            while box_window is not None and box_window.getRoleName() not in ('alert', 'dialog'):
                box_window = box_window.parent
            press(find(box_window, 'push button'))
            pump(30, lambda: message() is None)
            check(message() is None, 'the message box did not close')
    ok = find(dialog, 'push button', 'Tamam')
    check(ok is not None and states(ok).contains(pyatspi.STATE_SENSITIVE), 'the About window cannot be used')
    behind = [find(main, 'push button', name) for name in ('Oyna', 'Sıfırla', 'Hakkında...', 'Çıkış')]
    behind += [counter, box]
    usable = [node.name for node in behind if states(node).contains(pyatspi.STATE_SENSITIVE)]
    check(not usable, 'behind the About window these say they can be used: %s' % usable)
    offered = [node.name for node in behind if node.getRoleName() == 'push button' and actions(node)]
    check(not offered, 'behind the About window these offer actions: %s' % offered)
    before = text(counter)
    for node in behind[:4]:
        press(node)
    pump(1)
    check(text(counter) == before, 'Play ran behind the About dialog')
    dialogs = [velmora.getChildAtIndex(i) for i in range(velmora.childCount)]
    check(sum(1 for d in dialogs if d is not None and d.getRoleName() == 'dialog') == 1, 'a second About opened')
    press(ok)
    pump(30, lambda: states(play).contains(pyatspi.STATE_SENSITIVE))
    check(states(play).contains(pyatspi.STATE_SENSITIVE), 'after the About window the main window cannot be used')

print('\n'.join('AT-SPI: ' + p for p in problems))
sys.exit(1 if problems else 0)
