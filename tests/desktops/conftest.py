"""Fixtures of the desktop suite: the program's copy, each desktop in an
X server of its own (started once for the tests that use it and ended
with everything it started), the program on it for one test, and the
evidence a failing test leaves.

    /usr/bin/python3 -m pytest tests/desktops --velmora build/velmora
    ... --desktop fluxbox              one desktop
    ... -k closes_refused              one behaviour, on every desktop

A test says which desktops it concerns by what they promise, never by
name: @pytest.mark.where(lambda desktop: ...), over the records'
attributes (kinds.Desktop). A desktop that differs from what a test
expects says so in its record, and the test is skipped there with the
record's reason."""
import glob
import os
import re
import shutil
import subprocess
import tempfile
import time

import pytest

import waiting
from kinds import CannotStart, Work
from records import DESKTOPS

HERE = os.path.dirname(os.path.abspath(__file__))
# Runs whose evidence is kept beside the latest.
KEPT_RUNS = 10
# Lines of each log printed with a failing test's report.
LOG_LINES_SHOWN = 20


def pytest_addoption(parser):
    group = parser.getgroup('velmora desktops')
    group.addoption('--velmora', default=os.environ.get('VELMORA'),
                    help='the built program (default: $VELMORA, else build/velmora of the source tree)')
    group.addoption('--desktop', action='append', default=[], choices=sorted(DESKTOPS),
                    help='run only the tests on this desktop (may be given more than once)')
    group.addoption('--evidence', default=None,
                    help='folder a failing test leaves its screenshots and logs in, one folder a run and a test '
                         '(default: desktop-evidence beside the program)')
    group.addoption('--decorated-window', default=None,
                    help='the plain window whose title bar the desktop draws (default: tests/decorated_window '
                         'beside the program)')
    group.addoption('--keep-work', action='store_true', help='keep the run folder (printed at the end)')


def pytest_configure(config):
    config.addinivalue_line('markers', 'where(predicate): the desktops a test concerns, by what their records say')


def pytest_generate_tests(metafunc):
    if 'desktop' not in metafunc.fixturenames:
        return
    marker = metafunc.definition.get_closest_marker('where')
    names = [name for name, record in sorted(DESKTOPS.items()) if marker is None or marker.args[0](record)]
    # The desktop is started once for all the tests on it (the scope
    # groups them), each test starting the program afresh.
    metafunc.parametrize('desktop', names, indirect=True, scope='session')


def _desktop_of(item):
    # The parameters pytest gave the test, where it has any.
    parameters = getattr(getattr(item, 'callspec', None), 'params', {})
    return parameters.get('desktop')


def pytest_collection_modifyitems(config, items):
    chosen = config.getoption('desktop')
    kept, left = [], []
    for item in items:
        name = _desktop_of(item)
        if chosen and name not in chosen:
            left.append(item)
            continue
        # A difference names a test, or one case of it ('test[case]').
        cases = [str(v) for k, v in getattr(getattr(item, 'callspec', None), 'params', {}).items() if k != 'desktop']
        differences = DESKTOPS[name].differences if name else {}
        reason = (differences.get('%s[%s]' % (item.originalname, '-'.join(cases))) if cases else None) \
            or (name and differences.get(item.originalname))
        if reason:
            item.add_marker(pytest.mark.skip(reason='%s: %s' % (name, reason)))
        kept.append(item)
    if left:
        config.hook.pytest_deselected(items=left)
        items[:] = kept


def _velmora(config):
    path = config.getoption('velmora') or os.path.join(HERE, '..', '..', 'build', 'velmora')
    return os.path.abspath(path)


@pytest.fixture(scope='session')
def velmora(pytestconfig):
    path = _velmora(pytestconfig)
    if not os.access(path, os.X_OK):
        pytest.fail('the program %s is not built (cmake --build build)' % path)
    return path


@pytest.fixture(scope='session')
def decorated_window(pytestconfig, velmora):
    path = os.path.abspath(pytestconfig.getoption('decorated_window') or os.path.join(
        os.path.dirname(velmora), 'tests', 'decorated_window'))
    if not os.access(path, os.X_OK):
        pytest.fail('the plain window %s is not built (cmake --build build)' % path)
    return path


@pytest.fixture(scope='session')
def evidence_run(pytestconfig, velmora):
    """This run's folder of evidence, named after the moment it started;
    the evidence of the runs before stays, the oldest beyond KEPT_RUNS
    going."""
    root = os.path.abspath(pytestconfig.getoption('evidence') or os.path.join(os.path.dirname(velmora),
                                                                              'desktop-evidence'))
    chosen = '-'.join(pytestconfig.getoption('desktop')) or 'all'
    run = os.path.join(root, '%s-%s-%d' % (time.strftime('%Y%m%d-%H%M%S'), chosen, os.getpid()))
    earlier = sorted(glob.glob(os.path.join(root, '2*')), key=os.path.getmtime)
    for old in earlier[:max(0, len(earlier) - KEPT_RUNS + 1)]:
        shutil.rmtree(old, ignore_errors=True)
    return run


@pytest.fixture(scope='session')
def desktop(request, velmora):
    name = request.param
    path = tempfile.mkdtemp(prefix='velmora-%s-' % name)
    work = Work(path, velmora)
    desktop = DESKTOPS[name](work)
    try:
        desktop.start()
    except CannotStart as reason:
        desktop.stop()
        shutil.rmtree(path, ignore_errors=True)
        pytest.skip('%s: %s' % (name, reason))
    except BaseException:
        desktop.stop()
        raise
    yield desktop
    desktop.stop()
    # Nothing of the run may outlive it: a mount a daemon of the desktop
    # left in the run's folder stays on the machine until it restarts.
    with open('/proc/mounts') as mounts:
        left = [line.split()[1] for line in mounts if line.split()[1].startswith(path + '/')]
    for mount in left:
        subprocess.run(['umount', '-l', mount], check=False)
    if request.config.getoption('keep_work'):
        print('\n%s: run folder kept in %s' % (name, path))
    else:
        shutil.rmtree(path, ignore_errors=True)
    if left:
        pytest.fail('%s: the run left mounted %s' % (name, ', '.join(left)))


@pytest.hookimpl(hookwrapper=True, tryfirst=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, 'report_' + report.when, report)


def pytest_exception_interact(node, call, report):
    # A failure that did not pass through waiting.failed (a plain assert):
    # the screen as it is now, before the program is ended.
    evidence = getattr(node, 'evidence', None)
    if evidence is not None and evidence.moment is None:
        evidence.take(str(call.excinfo.value) if call.excinfo else '')


def _failed(item):
    return any(getattr(getattr(item, 'report_' + when, None), 'failed', False) for when in ('setup', 'call'))


class Evidence:
    """What a failing test leaves, in a folder named after it in this
    run's folder: the screen at the moment it failed, the screen when each
    of its windows first mapped, its failure in words, and every log of
    the desktop's run folder (the program's, the desktop's, the X
    server's)."""

    def __init__(self, item, run, desktop):
        self.item = item
        self.folder = os.path.join(run, re.sub(r'[^A-Za-z0-9_.-]+', '_', item.name))
        self.desktop = desktop
        self.moment = None
        # Screens a test keeps beside its failure, by name.
        self.pictures = {}
        # The windows mapped before the test are not its evidence.
        self.earlier = set(desktop.screen.pump().toplevels) if desktop.screen is not None else set()

    def take(self, words):
        """The screen now, kept in memory: the last failure raised is the
        one that counts (a retry may fail and be caught first)."""
        try:
            pixels = self.desktop.screen.pixels() if self.desktop.screen is not None else None
        except Exception as error:
            pixels, words = None, '%s\n(no screenshot: %s)' % (words, error)
        self.moment = (words, pixels)

    def keep(self):
        if not _failed(self.item):
            return
        os.makedirs(self.folder, exist_ok=True)
        screen = self.desktop.screen
        if self.moment is None:
            self.take('')
        words, pixels = self.moment
        with open(os.path.join(self.folder, 'failure.txt'), 'w') as f:
            f.write(words + '\n')
        if screen is not None:
            try:
                if pixels is not None:
                    screen.save_png(os.path.join(self.folder, 'screen-at-failure.png'), pixels)
                mapped = [entry for window, entry in screen.pump().toplevels.items()
                          if window not in self.earlier and 'picture' in entry]
                for number, entry in enumerate(mapped):
                    screen.save_png(os.path.join(self.folder, 'screen-at-map-%d.png' % (number + 1)),
                                    entry['picture'])
                for name, pixels in self.pictures.items():
                    screen.save_png(os.path.join(self.folder, name + '.png'), pixels)
            except Exception as error:
                with open(os.path.join(self.folder, 'failure.txt'), 'a') as f:
                    f.write('no screenshot: %s\n' % error)
        logs = sorted(glob.glob(os.path.join(self.desktop.work.path, '*.log')))
        for path in logs:
            shutil.copy(path, os.path.join(self.folder, os.path.basename(path)))
        self.explain(words, logs)

    def explain(self, words, logs):
        """The failure in words and the last lines of each log, printed with
        the failing test's report: where the folder is not kept (CI), they
        are all there is to read."""
        parts = ['%s\n%s' % (os.path.join(self.folder, 'failure.txt'), words.rstrip())]
        for path in logs:
            try:
                with open(path, errors='replace') as f:
                    lines = f.read().splitlines()[-LOG_LINES_SHOWN:]
            except OSError as error:
                lines = ['(not read: %s)' % error]
            parts.append('-- last lines of %s --\n%s' % (os.path.basename(path), '\n'.join(lines)))
        for when in ('setup', 'call'):
            report = getattr(self.item, 'report_' + when, None)
            if report is not None and report.failed:
                report.sections.append(('what the desktop said', '\n\n'.join(parts)))
                return


@pytest.fixture
def evidence(request, desktop, evidence_run):
    kept = Evidence(request.node, evidence_run, desktop)
    request.node.evidence = kept
    waiting.on_failure = kept.take
    yield kept
    waiting.on_failure = None


@pytest.fixture
def launch(desktop, evidence):
    """Starts the program on the desktop; ended after the test, once the
    evidence of a failure is kept."""
    apps = []

    def start(**env):
        log = desktop.work.log('velmora.%d.log' % (len(apps) + 1))
        open(log, 'w').close()
        desktop.before_launch()
        app = desktop.launch(log, **env)
        apps.append(app)
        return app

    yield start
    evidence.keep()
    for app in apps:
        app.stop()
    if _failed(evidence.item):
        desktop.tidy()


@pytest.fixture
def app(desktop, launch):
    """The program, shown on the desktop."""
    started = launch()
    desktop.wait_shown(started)
    return started


def pytest_sessionfinish(session, exitstatus):
    # Every test skipped (a desktop this machine cannot run): CTest says
    # skipped rather than passed.
    reporter = session.config.pluginmanager.get_plugin('terminalreporter')
    if reporter is None or exitstatus != 0:
        return
    stats = reporter.stats
    if stats.get('skipped') and not any(stats.get(k) for k in ('passed', 'failed', 'error', 'xfailed', 'xpassed')):
        session.exitstatus = 77
