"""Fixtures of the desktop suite: the program's copy, each desktop in an
X server of its own (started once for the tests that use it and ended
with everything it started), the program on it for one test, and the
evidence a failing test leaves.

    /usr/bin/python3 -m pytest tests/desktops --velmora build/velmora
    ... --desktop fluxbox              one desktop
    ... -k closes_refused              one behaviour, on every desktop
"""
import os
import re
import shutil
import tempfile

import pytest

from desktops import DESKTOPS, CannotStart, Work

HERE = os.path.dirname(os.path.abspath(__file__))


def pytest_addoption(parser):
    group = parser.getgroup('velmora desktops')
    group.addoption('--velmora', default=os.environ.get('VELMORA'),
                    help='the built program (default: $VELMORA, else build/velmora of the source tree)')
    group.addoption('--desktop', action='append', default=[], choices=sorted(DESKTOPS),
                    help='run only the tests on this desktop (may be given more than once)')
    group.addoption('--evidence', default=None,
                    help='folder a failing test leaves its screenshot and logs in, one folder a test '
                         '(default: desktop-evidence beside the program)')
    group.addoption('--keep-work', action='store_true', help='keep the run folder (printed at the end)')


def pytest_configure(config):
    config.addinivalue_line('markers', 'desktops(*names): the desktops a test runs on')


def pytest_generate_tests(metafunc):
    if 'desktop' not in metafunc.fixturenames:
        return
    if any(m.args and m.args[0] == 'desktop' for m in metafunc.definition.iter_markers('parametrize')):
        return
    marker = metafunc.definition.get_closest_marker('desktops')
    names = list(marker.args) if marker else sorted(DESKTOPS)
    # The desktop is started once for all the tests on it (the scope
    # groups them), each test starting the program afresh.
    metafunc.parametrize('desktop', names, indirect=True, scope='session')


def pytest_collection_modifyitems(config, items):
    chosen = config.getoption('desktop')
    if not chosen:
        return
    kept, left = [], []
    for item in items:
        callspec = getattr(item, 'callspec', None)
        name = callspec.params.get('desktop') if callspec else None
        (kept if name in chosen else left).append(item)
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
def evidence_root(pytestconfig, velmora):
    return os.path.abspath(pytestconfig.getoption('evidence') or os.path.join(os.path.dirname(velmora),
                                                                              'desktop-evidence'))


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
    if request.config.getoption('keep_work'):
        print('\n%s: run folder kept in %s' % (name, path))
    else:
        shutil.rmtree(path, ignore_errors=True)


@pytest.hookimpl(hookwrapper=True, tryfirst=True)
def pytest_runtest_makereport(item, call):
    outcome = yield
    report = outcome.get_result()
    setattr(item, 'report_' + report.when, report)


def _failed(item):
    return any(getattr(getattr(item, 'report_' + when, None), 'failed', False) for when in ('setup', 'call'))


class Evidence:
    """What a failing test leaves under the build tree, in a folder named
    after it: the X screen as a PNG, the program's and the desktop's logs."""

    def __init__(self, item, root, desktop):
        self.item = item
        self.folder = os.path.join(root, re.sub(r'[^A-Za-z0-9_.-]+', '_', item.name))
        self.desktop = desktop
        self.logs = []
        self.saved = False

    def capture(self):
        if self.saved or not _failed(self.item):
            return
        self.saved = True
        os.makedirs(self.folder, exist_ok=True)
        try:
            if self.desktop.screen is not None:
                self.desktop.screen.save_png(os.path.join(self.folder, 'screen.png'))
        except Exception as error:
            with open(os.path.join(self.folder, 'screen.txt'), 'w') as f:
                f.write('no screenshot: %s\n' % error)

    def copy_logs(self):
        if not self.saved:
            return
        for path in self.logs + [p.log for p in self.desktop.processes]:
            if os.path.exists(path):
                shutil.copy(path, os.path.join(self.folder, os.path.basename(path)))


@pytest.fixture
def evidence(request, desktop, evidence_root):
    kept = Evidence(request.node, evidence_root, desktop)
    # What an earlier run left for this test is no evidence of this one.
    shutil.rmtree(kept.folder, ignore_errors=True)
    yield kept
    kept.capture()
    kept.copy_logs()


@pytest.fixture
def launch(desktop, evidence):
    """Starts the program on the desktop; ended after the test, after the
    evidence of a failure is taken while it still shows."""
    apps = []

    def start(**env):
        log = desktop.work.file('velmora.%d.log' % (len(apps) + 1))
        if os.path.exists(log):
            os.remove(log)
        app = desktop.launch(log, **env)
        apps.append(app)
        evidence.logs.append(log)
        return app

    yield start
    evidence.capture()
    for app in apps:
        app.stop()
    evidence.copy_logs()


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
