"""How often a program's main thread wakes: the context switches the kernel
counts for it (/proc/<pid>/task/<pid>/status). A thread that waits for its
next message switches out once each time something wakes it, whatever else
the machine is doing; a busy machine adds preemptions only while it runs."""

import time
from pathlib import Path

from . import wait


def switches(pid):
    """The main thread's voluntary and involuntary context switches so far."""
    total = 0
    for line in Path(f"/proc/{pid}/task/{pid}/status").read_text().splitlines():
        if line.startswith(("voluntary_ctxt_switches:", "nonvoluntary_ctxt_switches:")):
            total += int(line.split()[1])
    return total


def wait_until_resting(pid, most_per_second, span, timeout, what):
    """Waits until the main thread of `pid` has woken at most
    `most_per_second` times a second over `span` seconds in a row, and returns
    that rate. Activity that ends (a page finishing its work) is waited out; a
    thread that keeps waking fails after `timeout` seconds with the rates it
    showed."""
    window = [time.monotonic(), switches(pid)]  # the current span's start
    rates = []

    def resting():
        now, count = time.monotonic(), switches(pid)
        if now - window[0] < span:
            return False
        rate = (count - window[1]) / (now - window[0])
        rates.append(rate)
        window[:] = [now, count]
        return rate <= most_per_second

    try:
        wait.until(resting, timeout, what, interval=0.1)
    except wait.WaitTimeout as error:
        shown = ", ".join(f"{r:.1f}" for r in rates)
        raise wait.WaitTimeout(f"{error}: wake-ups a second over each {span:g} s: {shown}") from None
    return rates[-1]
