"""The base of every end-to-end test: a temporary user, the programs it
starts (stopped afterwards), the portal stand-in, and the evidence of a
failure.

Evidence goes to $VARNELO_E2E_ARTIFACTS/<test id>/ (the build tree's
e2e-artifacts/ under CTest): the program logs, every screenshot the test took,
one more taken as the test ended, and what the portal saw. It is removed again
when the test passes, unless VARNELO_E2E_KEEP=1 asks to keep it."""

import os
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

from . import wait
from .portal import PortalServer
from .program import Home, Program
from .screen import Screenshot


def _setting(name, default=None):
    value = os.environ.get(name, default)
    if value is None:
        raise RuntimeError(f"{name} is not set (the build's test registration sets it)")
    return value


class DesktopTestCase(unittest.TestCase):
    def setUp(self):
        if not os.environ.get("DISPLAY"):
            self.fail("no DISPLAY: run under scripts/with-display")
        self.artifacts = Path(_setting("VARNELO_E2E_ARTIFACTS",
                                       Path(tempfile.gettempdir()) / "varnelo-e2e-artifacts"),
                              self.id())
        shutil.rmtree(self.artifacts, ignore_errors=True)
        self.artifacts.mkdir(parents=True)
        self.user = Home(tempfile.mkdtemp(prefix="varnelo-e2e-"))
        self.addCleanup(self.user.remove)
        self._programs = []
        self._screenshots = []
        self._portal = None
        self.addCleanup(self._stop_programs)

    def tearDown(self):
        # The screen as the test left it, before its programs are stopped.
        self.screenshot("at-end")

    # ---- Programs --------------------------------------------------------------

    @staticmethod
    def program_path():
        path = Path(_setting("VARNELO_PROGRAM"))
        if not path.is_file():
            raise RuntimeError(f"VARNELO_PROGRAM names no file: {path}")
        return path

    @staticmethod
    def fixture(name):
        return Path(_setting("VARNELO_FIXTURES")) / name

    def start(self, argv=None, env=None, label="varnelo"):
        """Starts a program (by default the one under test) as this test's
        user; it is stopped when the test ends."""
        argv = argv or [self.program_path()]
        number = len(self._programs) + 1
        program = Program(argv, env or self.user.environment(),
                          self.artifacts / f"{number:02d}-{label}.log")
        self._programs.append(program)
        return program

    def _stop_programs(self):
        for program in reversed(self._programs):
            program.stop()

    # ---- The portal stand-in -------------------------------------------------------

    def start_portal(self, **options):
        port = int(_setting("VARNELO_E2E_PORTAL_PORT"))
        try:
            self._portal = PortalServer(port, **options).start()
        except OSError as error:
            self.fail(f"cannot serve the portal on 127.0.0.1:{port} ({error}): run the test "
                      "in a network namespace of its own (scripts/private-network), as CTest "
                      "does")
        self.addCleanup(self._portal.stop)
        return self._portal

    # ---- Screenshots -----------------------------------------------------------------

    def screenshot(self, label):
        """Takes a screenshot, kept as evidence."""
        return self.keep_screenshot(label, Screenshot.take())

    def keep_screenshot(self, label, shot):
        self._screenshots.append((label, shot))
        return shot

    def wait_for_screen(self, check, what, label, timeout=30):
        """Takes screenshots until check(screenshot) holds and returns that
        one; the last one taken is kept as evidence either way."""
        last = None

        def holds():
            nonlocal last
            last = Screenshot.take()
            return check(last)

        try:
            wait.until(holds, timeout, what)
        finally:
            if last is not None:
                self.keep_screenshot(label, last)
        return last

    # ---- Evidence --------------------------------------------------------------------

    def run(self, result=None):
        result = result or self.defaultTestResult()
        problems = len(result.failures) + len(result.errors)
        super().run(result)
        if not hasattr(self, "artifacts"):
            return result  # skipped before setUp
        failed = len(result.failures) + len(result.errors) > problems
        if failed or os.environ.get("VARNELO_E2E_KEEP") == "1":
            self._write_evidence()
            if failed:
                print(f"\n  evidence of {self.id()}: {self.artifacts}", file=sys.stderr)
        else:
            shutil.rmtree(self.artifacts, ignore_errors=True)
        return result

    def _write_evidence(self):
        for number, (label, shot) in enumerate(self._screenshots, 1):
            shot.save_png(self.artifacts / f"screen-{number:02d}-{label}.png")
        if self._portal:
            lines = [f"request {path}" for path in self._portal.requests()]
            lines += [f"event {event}" for event in self._portal.events()]
            (self.artifacts / "portal.txt").write_text("\n".join(lines) + "\n")
        self._screenshots.clear()

