"""What any assistive-technology client may do to Velmora over AT-SPI:
every method of every interface its objects offer, called with the
boundaries of each argument's range, with random values (seeded, so a
failure comes back the same way), and with arguments of the wrong kind.
Each call is answered within a deadline, by a reply of the method's kind or
by a D-Bus error, never by the program ending or hanging; after each call
the program still answers and the text of the object called is as before,
and after each object every box shows what it showed. A few answers are
checked for truth as well: GetAll against Get, an object's extents in its
window against those on the screen, a range of text against its
characters, and edits, which no object here takes."""
import os
import random
import xml.etree.ElementTree as ElementTree

import pytest

from waiting import expect

pytestmark = pytest.mark.where(lambda desktop: desktop.kind == 'atspi')

SEED = 31
# Random argument rows per method, besides the boundaries.
RANDOM_ROWS = 4
# Objects called of each kind (its role and the interfaces it offers): the
# 49 board boxes are one kind, and calling two of them says as much as
# calling all.
PER_KIND = 2
# A call not answered within this counts as a hang: even a busy machine (a
# sanitizer build beside others) answers one in well under a second.
DEADLINE_MS = 15000

INT_MIN, INT_MAX = -2 ** 31, 2 ** 31 - 1
UINT_MAX = 2 ** 32 - 1
ROOT = '/org/a11y/atspi/accessible/root'
ACCESSIBLE = 'org.a11y.atspi.Accessible'
COMPONENT = 'org.a11y.atspi.Component'
TEXT = 'org.a11y.atspi.Text'
EDITABLE = 'org.a11y.atspi.EditableText'
ACTION = 'org.a11y.atspi.Action'
HYPERLINK = 'org.a11y.atspi.Hyperlink'
PROPERTIES = 'org.freedesktop.DBus.Properties'
SCREEN, WINDOW = 0, 1

# What a call may be answered with besides a reply: a refusal. The errors
# that say the program did not answer (it ended, or the bus gave up
# waiting) are failures.
NOT_ANSWERED = ('org.freedesktop.DBus.Error.NoReply', 'org.freedesktop.DBus.Error.ServiceUnknown',
                'org.freedesktop.DBus.Error.NameHasNoOwner', 'org.freedesktop.DBus.Error.Disconnected',
                'org.freedesktop.DBus.Error.Timeout', 'org.freedesktop.DBus.Error.TimedOut')

# AT-SPI's edits, which no object here offers (a locked box offers none),
# and so none describes: a client may try them all the same.
EDITS = {'SetTextContents': 's', 'InsertText': 'isi', 'CopyText': 'ii', 'CutText': 'ii', 'DeleteText': 'ii',
         'PasteText': 'i',
         '__out__': {'SetTextContents': 'b', 'InsertText': 'b', 'CopyText': '', 'CutText': 'b', 'DeleteText': 'b',
                     'PasteText': 'b'}}

BOUNDARIES = {
    'i': [INT_MIN, INT_MIN + 1, -2, -1, 0, 1, 2, 3, 48, 49, 50, INT_MAX - 1, INT_MAX],
    'u': [0, 1, 2, 3, 4, 6, 7, 2 ** 31, UINT_MAX],
    'n': [-2 ** 15, -1, 0, 1, 2 ** 15 - 1],
    's': ['', '7', 'Çığ öşü', 'org.a11y.atspi.Accessible', 'x' * 4096],
    'b': [False, True],
    'd': [0.0, -1.0, 1e308, float('inf')],
}


class Bus:
    """The accessibility bus as a client sees it, through Gio: calls with a
    deadline, their answers or errors."""

    def __init__(self, pid):
        from gi.repository import Gio, GLib
        self.Gio, self.GLib = Gio, GLib
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync('org.a11y.Bus', '/org/a11y/bus', 'org.a11y.Bus', 'GetAddress', None, None,
                                    Gio.DBusCallFlags.NONE, DEADLINE_MS, None).unpack()[0]
        flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
        self.connection = Gio.DBusConnection.new_for_address_sync(address, flags, None, None)
        self.pid = pid
        self.name = None

    def find_program(self):
        names = self.call_to('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                             'ListNames')[1][0]
        for name in names:
            if not name.startswith(':'):
                continue
            kind, answer = self.call_to('org.freedesktop.DBus', '/org/freedesktop/DBus', 'org.freedesktop.DBus',
                                        'GetConnectionUnixProcessID', 's', (name,))
            if kind == 'reply' and answer[0] == self.pid:
                # The program is there once its objects answer.
                if self.call_to(name, ROOT, ACCESSIBLE, 'GetRole')[0] == 'reply':
                    self.name = name
                    return name
        return None

    def call_to(self, name, path, interface, method, signature='', args=()):
        """('reply', values), ('error', (D-Bus error name, message)), or
        ('unanswered', words) for a call the deadline passed on."""
        GLib, Gio = self.GLib, self.Gio
        parameters = GLib.Variant('(%s)' % signature, tuple(args)) if signature else None
        try:
            reply = self.connection.call_sync(name, path, interface, method, parameters, None,
                                              Gio.DBusCallFlags.NONE, DEADLINE_MS, None)
        except GLib.Error as error:
            remote = Gio.DBusError.get_remote_error(error)
            if remote is None or remote in NOT_ANSWERED:
                return 'unanswered', error.message
            return 'error', (remote, error.message)
        return 'reply', reply

    def call(self, path, interface, method, signature='', args=()):
        kind, answer = self.call_to(self.name, path, interface, method, signature, args)
        if kind == 'reply':
            return kind, answer.unpack(), answer.get_type_string()
        return kind, answer, None

    def value(self, path, interface, method, signature='', args=()):
        """The answer of a call that must succeed."""
        kind, answer, _ = self.call(path, interface, method, signature, args)
        assert kind == 'reply', 'atspi: %s.%s%r on %s: expected an answer; seen %s %s' % (
            interface, method, tuple(args), path, kind, answer)
        return answer


def variant(code, value):
    from gi.repository import GLib
    return GLib.Variant(code, value)


def single_types(signature):
    """The signature's complete types, one per argument."""
    from gi.repository import GLib
    types, rest = [], signature
    while rest:
        first = GLib.VariantType.new('(%s)' % rest).first()
        code = first.dup_string()
        types.append(code)
        rest = rest[len(code):]
    return types


def values_of(code, rng, row=None):
    """A value of one type: the row's boundary, or a random one."""
    if code == 'v':
        inner = rng.choice(['i', 's', 'b'])
        return variant(inner, values_of(inner, rng, row))
    if code == 'o':
        return ROOT
    if code.startswith('('):
        return tuple(values_of(part, rng, row) for part in single_types(code[1:-1]))
    if code.startswith('a'):
        return {} if code.startswith('a{') else []
    if code not in BOUNDARIES:
        return None
    choices = BOUNDARIES[code]
    if row is not None:
        return choices[row % len(choices)]
    if code == 'i':
        return rng.choice([rng.randint(INT_MIN, INT_MAX), rng.randint(-100, 100)] + choices)
    if code == 'u':
        return rng.choice([rng.randint(0, UINT_MAX), rng.randint(0, 10)] + choices)
    if code == 's':
        return ''.join(rng.choice('0123456789 abcçğıöşü\n\t') for _ in range(rng.randint(0, 40)))
    return rng.choice(choices)


def argument_rows(interface, method, signature, rng, interfaces):
    """The rows a method is called with: (signature, arguments)."""
    types = single_types(signature)
    rows = []
    if any(value is None or (isinstance(value, tuple) and None in value)
           for value in (values_of(code, rng, 0) for code in types)):
        # A type the fuzz makes no values of: the wrong kinds alone.
        return [('', []), ('s', ['extra'])]
    widest = max([len(BOUNDARIES.get(code, [None])) for code in types] + [1])
    for row in range(widest):
        rows.append([values_of(code, rng, row) for code in types])
    # Ranges reaching from one end of the numbers to the other, both ways.
    ints = [n for n, code in enumerate(types) if code == 'i']
    if len(ints) >= 2:
        for low, high in ((INT_MIN, INT_MAX), (INT_MAX, INT_MIN), (0, -1), (-1, INT_MAX)):
            row = [values_of(code, rng, 0) for code in types]
            row[ints[0]], row[ints[1]] = low, high
            rows.append(row)
    for _ in range(RANDOM_ROWS):
        rows.append([values_of(code, rng) for code in types])
    if interface == PROPERTIES:
        # The names of the properties' interfaces, each of them.
        for name in sorted(interfaces) + ['', 'org.a11y.atspi.Nothing']:
            if method == 'GetAll':
                rows.append([name])
            elif method == 'Get':
                rows += [[name, prop] for prop in ('Name', 'ChildCount', 'NActions', 'CharacterCount',
                                                   'CaretOffset', 'Id', 'ToolkitName', 'NAnchors', 'StartIndex',
                                                   'EndIndex', 'Nothing', '')]
            else:
                rows.append([name, 'Name', variant('s', 'X')])
                rows.append([name, 'Id', variant('i', 7)])
    if method == 'DoAction':
        # Only the actions that are not there: the program's own would
        # play, reset, open About or end it, which is not a client's fault.
        count = interfaces.get(ACTION, 0)
        rows = [[index] for index in (INT_MIN, -1, count, count + 1, INT_MAX)]
    calls = [(signature, row) for row in rows]
    # Arguments of the wrong kind: none, one too many, every one a text.
    calls.append(('', []))
    calls.append((signature + 's', [values_of(code, rng, 0) for code in types] + ['extra']))
    if types:
        calls.append(('s' * len(types), ['0'] * len(types)))
    return calls


class Program:
    """The objects of the program's windows, walked over the bus."""

    def __init__(self, bus):
        self.bus = bus
        self.objects = []   # (path, role, name, {interface: methods}, interfaces listed)
        self.texts = {}     # path of each text: the text it shows

    def walk(self, path):
        bus = self.bus
        role = bus.value(path, ACCESSIBLE, 'GetRoleName')[0]
        name = bus.value(path, PROPERTIES, 'Get', 'ss', (ACCESSIBLE, 'Name'))[0]
        listed = bus.value(path, ACCESSIBLE, 'GetInterfaces')[0]
        xml = bus.value(path, 'org.freedesktop.DBus.Introspectable', 'Introspect')[0]
        methods = {}
        for interface in ElementTree.fromstring(xml).findall('interface'):
            methods[interface.get('name')] = {
                method.get('name'): ''.join(arg.get('type') for arg in method.findall('arg')
                                            if arg.get('direction', 'in') == 'in')
                for method in interface.findall('method')}
            methods[interface.get('name')]['__out__'] = {
                method.get('name'): ''.join(arg.get('type') for arg in method.findall('arg')
                                            if arg.get('direction') == 'out')
                for method in interface.findall('method')}
        self.objects.append((path, role, name, methods, listed))
        if TEXT in listed:
            self.texts[path] = bus.value(path, TEXT, 'GetText', 'ii', (0, -1))[0]
        for _, child in bus.value(path, ACCESSIBLE, 'GetChildren')[0]:
            self.walk(child)

    def kinds(self):
        """PER_KIND objects of each kind, the application's root first."""
        chosen, counted = [], {}
        for entry in self.objects:
            kind = (entry[1], tuple(sorted(entry[4])))
            if counted.get(kind, 0) < PER_KIND:
                counted[kind] = counted.get(kind, 0) + 1
                chosen.append(entry)
        return chosen

    def texts_now(self):
        return {path: self.bus.value(path, TEXT, 'GetText', 'ii', (0, -1))[0] for path in self.texts}


@pytest.fixture
def atspi(desktop, launch):
    """The program on the accessibility bus, with a browser stand-in that
    notes what it is asked to open, and its objects walked."""
    folder = desktop.work.file('atspi-fuzz-bin')
    os.makedirs(folder, exist_ok=True)
    stand_in = os.path.join(folder, 'xdg-open')
    with open(stand_in, 'w') as f:
        f.write('#!/bin/sh\nexit 0\n')
    os.chmod(stand_in, 0o755)
    app = launch(QT_LINUX_ACCESSIBILITY_ALWAYS_ON='1', PATH=folder)
    desktop.wait_shown(app)
    bus = Bus(app.pid)
    from waiting import wait_for
    wait_for('the program on the accessibility bus', bus.find_program, seen=app.process.log_tail)
    program = Program(bus)
    program.walk(ROOT)
    yield app, bus, program
    bus.connection.close_sync(None)


def alive(app, bus, path):
    """Whether the program is still running and answers a call on the
    object it was just asked about."""
    if app.process.ended():
        return 'it ended: %s' % app.process.log_tail()
    kind, answer, _ = bus.call(path, ACCESSIBLE, 'GetRole')
    return None if kind == 'reply' else 'it answers no more (%s %s)' % (kind, answer)


def fuzz(app, bus, program, objects, rng):
    """Calls every method of every interface on each object, as the test
    below says; returns the number of calls."""
    calls = 0
    for path, role, name, methods, listed in objects:
        interfaces = dict((interface, 0) for interface in methods)
        if ACTION in listed:
            interfaces[ACTION] = bus.value(path, PROPERTIES, 'Get', 'ss', (ACTION, 'NActions'))[0]
        # The interfaces an object may be asked about though it does not
        # offer them: a client cannot know before it asks.
        asked = dict(methods)
        asked.setdefault(EDITABLE, EDITS)
        for other in (TEXT, COMPONENT, ACTION, HYPERLINK):
            for _, _, _, their, _ in program.objects:
                if other in their and other not in asked:
                    asked[other] = their[other]
        for interface, members in sorted(asked.items()):
            if interface in ('org.freedesktop.DBus.Peer',):
                continue
            for method, signature in sorted(members.items()):
                if method == '__out__':
                    continue
                out = members['__out__'][method]
                for call_signature, arguments in argument_rows(interface, method, signature, rng, interfaces):
                    kind, answer, got = bus.call(path, interface, method, call_signature, arguments)
                    calls += 1
                    said = '%s.%s(%s) on %s %r' % (interface, method, ', '.join(repr(a)[:40] for a in arguments),
                                                   role, name)
                    expect(kind != 'unanswered', 'atspi', said, 'an answer or a D-Bus error within %d s' % (
                        DEADLINE_MS // 1000), '%s; the program %s' % (answer, alive(app, bus, path) or 'runs'))
                    if kind == 'reply' and call_signature == signature and interface in listed:
                        expect(got == '(%s)' % out, 'atspi', said, 'an answer of kind (%s)' % out, got)
                    if interface not in listed and interface not in (EDITABLE, PROPERTIES,
                                                                     'org.freedesktop.DBus.Introspectable'):
                        expect(kind == 'error', 'atspi', said, 'a D-Bus error: the object offers no %s' % interface,
                               '%s %s' % (kind, answer))
                    if kind == 'reply' and interface == EDITABLE:
                        expect(answer in ((), (False,)), 'atspi', said, 'no edit taken', answer)
                    failure = alive(app, bus, path)
                    expect(failure is None, 'atspi', 'after ' + said, 'the program running and answering', failure)
                    if path in program.texts:
                        now = bus.value(path, TEXT, 'GetText', 'ii', (0, -1))[0]
                        expect(now == program.texts[path], 'atspi', 'after ' + said,
                               'its text still %r' % program.texts[path], repr(now))
        now = program.texts_now()
        changed = {path: (program.texts[path], text) for path, text in now.items() if text != program.texts[path]}
        expect(not changed, 'atspi', 'after the calls on %s %r' % (role, name), 'every box as before', changed)
    return calls


def test_every_call_answered(atspi):
    """Every method of every interface each kind of object offers, with
    boundary, random and wrongly typed arguments: each call answered in
    time with a reply of the method's kind or a D-Bus error; the program
    alive and its text unchanged after each call."""
    app, bus, program = atspi
    objects = program.kinds()
    expect(len(objects) >= 6, 'atspi', 'the walk of the program', 'objects of every kind', len(objects))
    calls = fuzz(app, bus, program, objects, random.Random(SEED))
    print('atspi: %d calls on %d objects' % (calls, len(objects)))


def test_every_call_answered_about(atspi):
    """The same of the kinds of object the About window adds (the dialog,
    its picture, its link), while it stands over the main window."""
    app, bus, program = atspi
    about = find(program, 'push button', 'Hakkında...')
    actions = bus.value(about, ACTION, 'GetActions')[0]
    bus.value(about, ACTION, 'DoAction', 'i', ([a[0] for a in actions].index('Press'),))
    from waiting import wait_for

    def dialog():
        for _, child in bus.value(ROOT, ACCESSIBLE, 'GetChildren')[0]:
            if bus.value(child, ACCESSIBLE, 'GetRoleName')[0] == 'dialog':
                return child
        return None

    path = wait_for('the About window on the accessibility bus', dialog)
    seen = {(entry[1], tuple(sorted(entry[4]))) for entry in program.objects}
    first = len(program.objects)
    program.walk(path)
    added = []
    for entry in program.objects[first:]:
        kind = (entry[1], tuple(sorted(entry[4])))
        if kind not in seen:
            seen.add(kind)
            added.append(entry)
    expect({'dialog', 'link', 'image'} <= {entry[1] for entry in added}, 'atspi', 'the walk of About',
           'a dialog, a link and a picture', [entry[1] for entry in added])
    links = [entry for entry in added if entry[1] == 'link']
    expect(links and HYPERLINK in links[0][3] and HYPERLINK in links[0][4], 'atspi', 'the link of About',
           'its Hyperlink interface listed and introspected', links and (links[0][4], sorted(links[0][3])))
    calls = fuzz(app, bus, program, added, random.Random(SEED + 1))
    print('atspi: %d calls on %d objects of About' % (calls, len(added)))


def test_bridge_services_answered(atspi):
    """The other objects Qt's bridge keeps on the bus, its cache and its
    device-event controller, and the paths above the objects: every
    method, with every row of arguments, answered in time by a reply or a
    D-Bus error, the program alive after each."""
    app, bus, _ = atspi
    rng = random.Random(SEED + 2)
    calls = 0
    for path in ('/', '/org/a11y/atspi', '/org/a11y/atspi/accessible', '/org/a11y/atspi/cache',
                 '/org/a11y/atspi/registry/deviceeventcontroller', '/org/a11y/atspi/accessible/0',
                 '/org/a11y/atspi/accessible/root/1'):
        kind, answer, _ = bus.call(path, "org.freedesktop.DBus.Introspectable", "Introspect")
        expect(kind != 'unanswered', 'atspi', 'Introspect of %s' % path, 'an answer or a D-Bus error', answer)
        interfaces = []
        if kind == 'reply':
            interfaces = ElementTree.fromstring(answer[0]).findall('interface')
        for interface in interfaces:
            name = interface.get('name')
            for method in interface.findall('method'):
                signature = ''.join(arg.get('type') for arg in method.findall('arg')
                                    if arg.get('direction', 'in') == 'in')
                for call_signature, arguments in argument_rows(name, method.get('name'), signature, rng, {}):
                    kind, answer, _ = bus.call(path, name, method.get('name'), call_signature, arguments)
                    calls += 1
                    said = '%s.%s(%s) on %s' % (name, method.get('name'), ', '.join(repr(a)[:40] for a in arguments),
                                               path)
                    expect(kind != 'unanswered', 'atspi', said, 'an answer or a D-Bus error', answer)
                    failure = alive(app, bus, ROOT)
                    expect(failure is None, 'atspi', 'after ' + said, 'the program running and answering', failure)
    expect(calls > 0, 'atspi', 'the bridge\'s other objects', 'methods to call', calls)


def find(program, role, name=None):
    for entry in program.objects:
        if entry[1] == role and (name is None or entry[2] == name):
            return entry[0]
    return None


def test_properties_answered_whole(atspi):
    """GetAll on each interface of each kind of object answers what Get
    answers for each property, and nothing of an interface the object does
    not offer."""
    _, bus, program = atspi
    for path, role, name, methods, listed in program.kinds():
        for interface in listed:
            kind, answer, _ = bus.call(path, PROPERTIES, 'GetAll', 's', (interface,))
            expect(kind == 'reply', 'atspi', 'GetAll(%s) on %s %r' % (interface, role, name), 'an answer',
                   '%s %s' % (kind, answer))
            every = answer[0]
            one_by_one = {prop: bus.value(path, PROPERTIES, 'Get', 'ss', (interface, prop))[0] for prop in every}
            expect(every == one_by_one, 'atspi', 'GetAll(%s) on %s %r' % (interface, role, name),
                   'what Get answers', '%s against %s' % (every, one_by_one))
        if EDITABLE not in listed:
            kind, answer, _ = bus.call(path, PROPERTIES, 'GetAll', 's', (EDITABLE + 'X',))
            expect(kind == 'error', 'atspi', 'GetAll of an unknown interface on %s' % role, 'a D-Bus error',
                   '%s %s' % (kind, answer))
    box = find(program, 'text', 'Sayı 7')
    every = bus.value(box, PROPERTIES, 'GetAll', 's', (ACCESSIBLE,))[0]
    expect(every.get('Name') == 'Sayı 7' and every.get('ChildCount') == 0, 'atspi', 'GetAll on the box Sayı 7',
           'its name and no children', every)


def test_extents_agree(atspi):
    """An object's extents in its window are its extents on the screen
    less the window's corner, of the same size; a range of a box's text
    covers its characters whatever ends it is asked with, and the box's
    rectangle holds the box's whole text."""
    _, bus, program = atspi
    frame = find(program, 'frame', 'Velmora')
    corner = bus.value(frame, COMPONENT, 'GetExtents', 'u', (SCREEN,))[0]
    for name in ('Sayı 1', 'Sayı 49', 'Oynanan kolon sayısı'):
        box = find(program, 'text', name)
        screen = bus.value(box, COMPONENT, 'GetExtents', 'u', (SCREEN,))[0]
        window = bus.value(box, COMPONENT, 'GetExtents', 'u', (WINDOW,))[0]
        expected = (screen[0] - corner[0], screen[1] - corner[1], screen[2], screen[3])
        expect(window == expected, 'atspi', 'GetExtents in the window of %s' % name, expected, window)
        text = program.texts[box]
        characters = [bus.value(box, TEXT, 'GetCharacterExtents', 'iu', (i, SCREEN)) for i in range(len(text))]
        left = min(c[0] for c in characters)
        top = min(c[1] for c in characters)
        union = (left, top, max(c[0] + c[2] for c in characters) - left, max(c[1] + c[3] for c in characters) - top)
        for start, end in ((INT_MIN, INT_MAX), (0, -1), (-1, len(text) + 1), (0, len(text))):
            extents = bus.value(box, TEXT, 'GetRangeExtents', 'iiu', (start, end, SCREEN))
            expect(extents == union, 'atspi', 'GetRangeExtents(%d, %d) of %s' % (start, end, name),
                   'its characters %s' % (union,), extents)
        ranges = bus.value(box, TEXT, 'GetBoundedRanges', 'iiiiuuu', tuple(screen) + (SCREEN, 0, 0))[0]
        expect([(r[0], r[1], r[2]) for r in ranges] == [(0, len(text), text)], 'atspi',
               'GetBoundedRanges over the box %s' % name, 'its whole text %r' % text, ranges)


def test_edits_refused(atspi):
    """No object here takes an edit: each edit answers False and changes
    nothing, on the locked boxes and on the buttons and labels alike."""
    _, bus, program = atspi
    edits = (('SetTextContents', 's', ('X',)), ('InsertText', 'isi', (0, '7', 1)), ('DeleteText', 'ii', (0, 1)),
             ('CutText', 'ii', (0, 1)), ('PasteText', 'i', (0,)))
    targets = [find(program, 'text', 'Sayı 1'), find(program, 'text', 'Oynanan kolon sayısı'),
               find(program, 'push button', 'Oyna'), find(program, 'label')]
    before = program.texts_now()
    answers = {}
    for path in targets:
        for method, signature, arguments in edits:
            kind, answer, _ = bus.call(path, EDITABLE, method, signature, arguments)
            answers['%s on %s' % (method, path.rsplit('/', 1)[1])] = answer[0] if kind == 'reply' else kind
    wrong = {call: answer for call, answer in answers.items() if answer is not False}
    expect(not wrong, 'atspi', 'edits of objects that take none', 'each answered False', wrong)
    expect(program.texts_now() == before, 'atspi', 'edits of objects that take none', 'every box as before',
           'changed')
