"""Waiting for what the program or a desktop does: a condition polled
until it holds, with a deadline long enough for a machine that is very
busy (the deadline only bounds the bad case; it costs nothing when things
go well), and a failure that says what was awaited and what was last
seen. Every failure first tells the evidence (conftest.py), so the
screen is kept as it was at that moment."""
import time

# Long: a sanitizer build beside four busy loops on two cores takes many
# times longer than an idle machine.
DEADLINE = 60.0

# Called with the failure's words before it is raised; the evidence of the
# running test sets it.
on_failure = None


class Timeout(AssertionError):
    pass


def failed(error):
    if on_failure is not None:
        on_failure(str(error))
    return error


def wait_for(what, condition, timeout=DEADLINE, interval=0.05, seen=None):
    """Polls condition() until it returns something true and returns it.
    Raises Timeout naming `what` and what was last seen: `seen()` if given,
    else the condition's last answer."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= end:
            if seen is None:
                said = '; last seen: %r' % (value,)
            else:
                try:
                    said = '; last seen: %s' % (seen(),)
                except Exception as error:  # the state itself may be gone
                    said = '; nothing to see (%s)' % error
            raise failed(Timeout('waited %.0f s for %s%s' % (timeout, what, said)))
        time.sleep(interval)


def holds(condition, seconds, interval=0.1):
    """Watches that condition() stays true for a while, where the check is
    that nothing happens (a refused close); False at once when it stops."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())


def expect(condition, desktop, behaviour, expected, seen):
    """The one form of a failed check: desktop, behaviour, expected, seen."""
    if not condition:
        raise failed(AssertionError('%s: %s: expected %s; seen %s' % (desktop, behaviour, expected, seen)))
