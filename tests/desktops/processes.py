"""Processes the suite starts, each in a session (and so a process group)
of its own, and ended exactly: the group, then whatever of the started
process's descendants or session is left (a bus a launcher forked, an
Xwayland a compositor started). Nothing is ended by name or pattern."""
import os
import signal
import subprocess

import psutil

NOBODY = 65534


class Started:
    def __init__(self, name, argv, log, env=None, as_nobody=False, pass_fds=()):
        self.name = name
        self.log = log
        kwargs = {}
        if as_nobody:
            # sway, cage, mutter and KWin refuse root.
            kwargs.update(user=NOBODY, group=NOBODY, extra_groups=[])
        with open(log, 'ab') as out:
            self.popen = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=out, stderr=subprocess.STDOUT,
                                          env=env, start_new_session=True, pass_fds=pass_fds, **kwargs)
        self.pid = self.popen.pid

    def alive(self):
        return self.popen.poll() is None

    def ended(self):
        return self.popen.poll() is not None

    def returncode(self):
        return self.popen.poll()

    def log_tail(self, lines=5):
        try:
            with open(self.log, errors='replace') as f:
                return ' | '.join(f.read().splitlines()[-lines:])
        except OSError:
            return ''

    def family(self):
        """The started process, its descendants and the rest of its
        session, as psutil processes."""
        found = {}
        try:
            top = psutil.Process(self.pid)
            found[top.pid] = top
            for child in top.children(recursive=True):
                found[child.pid] = child
        except psutil.NoSuchProcess:
            pass
        for process in psutil.process_iter():
            try:
                if process.pid != os.getpid() and os.getsid(process.pid) == self.pid:
                    found[process.pid] = process
            except (ProcessLookupError, PermissionError, psutil.Error):
                pass
        return list(found.values())

    def stop(self, grace=10.0):
        family = self.family()
        try:
            os.killpg(self.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        for process in family:
            try:
                process.terminate()
            except psutil.Error:
                pass
        _, alive = psutil.wait_procs(family, timeout=grace)
        for process in alive:
            try:
                process.kill()
            except psutil.Error:
                pass
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        psutil.wait_procs(alive, timeout=grace)
        try:
            self.popen.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            pass


def cpu_ticks(pid):
    """User and system time of a process in clock ticks."""
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return int(fields[11]) + int(fields[12])

