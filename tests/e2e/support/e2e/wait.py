"""Waiting for something to happen: a condition is polled at a short interval
until it holds, or until its time is up. Nothing here sleeps for a fixed time
in the hope that something has happened by then."""

import time

POLL_INTERVAL = 0.02  # seconds


class WaitTimeout(AssertionError):
    """What was waited for did not happen in time (a test failure)."""


def until(condition, timeout, what, interval=POLL_INTERVAL):
    """Returns the first true value of condition(); raises WaitTimeout, naming
    `what`, once `timeout` seconds have passed without one."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise WaitTimeout(f"waited {timeout:g} s for {what}")
        time.sleep(interval)


def holds_for(condition, seconds, interval=POLL_INTERVAL):
    """True when condition() stays true for `seconds` (for facts that must stay
    true, such as a process that must keep running)."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not condition():
            return False
        time.sleep(interval)
    return bool(condition())
