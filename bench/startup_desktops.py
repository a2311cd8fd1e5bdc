#!/usr/bin/python3
"""Start-up under real desktops: Velmora against the plain Qt Widgets
program with the same 64 controls (bench/startup_plain), started in turn
under each desktop of the desktop suite (tests/desktops/records), from
the fork until the window named "Velmora" stands on the screen: viewable,
its window manager's frame and all. A window manager that promises to tell
a window its frame in advance and never does (fluxbox) once held
Velmora's first show for a second.

    /usr/bin/python3 bench/startup_desktops.py [--rounds N] [DESKTOP...]

Default: 11 rounds under every X11 window manager of the suite. BUILD_DIR
(default build) holds the programs. Run as root, as the suite is. Prints
the medians and the ratio to the plain program for each desktop."""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, '..', 'tests', 'desktops'))

from kinds import MAIN_TITLE, Work, program_env  # noqa: E402
from records import DESKTOPS  # noqa: E402

# How often the screen is looked at: the measure's grain.
POLL = 0.002


def shown_after(desktop, argv):
    """Seconds from the fork until a window of the title is viewable; the
    program is ended afterwards and its window awaited gone."""
    screen = desktop.screen
    env = program_env(desktop.work, DISPLAY=desktop.display)
    start = time.monotonic()
    process = subprocess.Popen(argv, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while screen.window(MAIN_TITLE) is None:
            if process.poll() is not None or time.monotonic() - start > 30:
                raise RuntimeError('%s showed no window under %s' % (argv[0], desktop.name))
            time.sleep(POLL)
        return time.monotonic() - start
    finally:
        process.terminate()
        process.wait()
        while screen.window(MAIN_TITLE) is not None:
            time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--rounds', type=int, default=11)
    parser.add_argument('desktops', nargs='*',
                        default=[name for name, record in sorted(DESKTOPS.items()) if record.kind == 'x11'])
    arguments = parser.parse_args()
    build = os.path.abspath(os.environ.get('BUILD_DIR', os.path.join(HERE, '..', 'build')))
    velmora, plain = os.path.join(build, 'velmora'), os.path.join(build, 'bench', 'startup_plain')
    for program in (velmora, plain):
        if not os.access(program, os.X_OK):
            sys.exit('startup_desktops.py: %s is missing; build first (bash scripts/build.sh)' % program)

    print('%-14s %10s %10s %7s   (median of %d rounds, ms)' % ('desktop', 'velmora', 'plain', 'ratio',
                                                              arguments.rounds))
    for name in arguments.desktops:
        path = tempfile.mkdtemp(prefix='velmora-bench-%s-' % name)
        work = Work(path, velmora)
        desktop = DESKTOPS[name](work)
        try:
            desktop.start()
            # The first start of each pays for cold caches; not counted.
            shown_after(desktop, [work.velmora])
            shown_after(desktop, [plain])
            times = {'velmora': [], 'plain': []}
            for _round in range(arguments.rounds):
                times['velmora'].append(shown_after(desktop, [work.velmora]))
                times['plain'].append(shown_after(desktop, [plain]))
            v, p = (statistics.median(times[k]) * 1000 for k in ('velmora', 'plain'))
            print('%-14s %10.1f %10.1f %6.2fx' % (name, v, p, v / p), flush=True)
        finally:
            desktop.stop()
            shutil.rmtree(path, ignore_errors=True)


if __name__ == '__main__':
    main()
