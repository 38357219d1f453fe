"""The page's process may crash, run out of memory or hang; the program stays
up and the user always has a way back. A process killed during the first
load: the page is loaded again by itself once, and if that dies too, the
program's page "页面意外停止" with its reload button. A crash loop: at most
three loads by itself, then that page. A process killed again and again
never takes the program with it. A hung page: F5 loads it again.

(A process killed in the first milliseconds of its start, before it has told
the engine its id, still ends the program inside WebKitGTK 2.50: the engine
aborts in readPIDFromPeer. The program starts no process in a hurry, which is
its own part in that; the rest is the engine's.)"""

import os
import signal
import unittest

from e2e import wait, x11
from e2e.portal import button_page
from e2e.processes import descendants, named, seconds_running
from e2e.varnelo import VarneloTestCase

PAGE_PROCESS = "WebKitWebProcess"
CRASHED = "页面意外停止"
# The automatic loads a crash loop gets (framework/gtk/web/crash_reloads.h).
MAX_CRASH_RELOADS = 3


def kill(pids):
    for pid in pids:
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


class PageProcess(VarneloTestCase):
    @property
    def portal_address(self):
        return f"http://127.0.0.1:{os.environ['VARNELO_E2E_PORTAL_PORT']}/"

    def page_processes(self, program):
        return set(named(descendants(program.pid), PAGE_PROCESS))

    def new_page_process(self, program, known, timeout=30):
        """A page process of `program` not in `known`, once there is one."""
        return wait.until(lambda: next(iter(self.page_processes(program) - known), None),
                          timeout, "a new page process")

    def error_pages(self, count, timeout=30):
        """The program's own pages shown so far, once there are `count`."""
        return wait.until(lambda: (pages := self.user.shown_error_pages()) and
                          len(pages) >= count and pages, timeout, f"error page {count}")

    def expect_crash_page(self, page):
        self.assertIn(CRASHED, page["text"])
        self.assertIn("重新加载", page["text"])
        self.assertEqual(page["reload"], self.portal_address)

    def test_a_process_killed_during_the_first_load_is_replaced_once_then_our_page(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        first = self.new_page_process(program, set())
        kill([first])
        # Loaded again by itself, in a new process.
        wait.until(lambda: len(portal.requests_for("/")) >= 2, 30, "the page asked for again")
        second = self.new_page_process(program, {first})
        kill([second])
        self.expect_crash_page(self.error_pages(1)[0])
        self.assertEqual(len(portal.requests_for("/")), 2, "a reload that crashed reloads no more")
        self.assertTrue(program.running())
        # The user's reload brings the portal.
        portal.release_page()
        x11.key("F5")
        self.wait_for_page(window)
        self.assertTrue(program.running())

    def test_a_crash_loop_reloads_three_times_then_waits_for_the_user(self):
        portal = self.start_portal()
        program, window = self.start_varnelo()
        self.wait_for_page(window)
        killed = set()
        for loads in range(2, MAX_CRASH_RELOADS + 2):
            pid = self.new_page_process(program, killed)
            wait.until(lambda: len(portal.requests_for("/loaded")) >= loads - 1, 30,
                       "the page loaded")
            killed.add(pid)
            kill([pid])
            wait.until(lambda: len(portal.requests_for("/")) >= loads, 30, f"reload {loads - 1}")
            self.wait_for_page(window)
        kill([self.new_page_process(program, killed)])
        self.expect_crash_page(self.error_pages(1)[0])
        self.assertTrue(wait.holds_for(
            lambda: len(portal.requests_for("/")) == 1 + MAX_CRASH_RELOADS, 5), "loaded again")
        self.assertTrue(program.running())

    def test_the_program_survives_its_page_process_killed_again_and_again(self):
        # The portal is down: every page is one of ours, and each is reported
        # (a crash page, or the error page of a load by itself).
        program, window = self.start_varnelo()
        self.error_pages(1)
        for kills in range(1, 9):
            with self.subTest(kills=kills):
                shown = len(self.user.shown_error_pages())
                # The process that shows the page, settled.
                page = wait.until(lambda: (pids := self.page_processes(program)) and len(pids) == 1
                                  and seconds_running(next(iter(pids))) > 1 and pids, 30,
                                  "one settled page process")
                kill(page)
                self.error_pages(shown + 1)
                self.assertTrue(program.running())
        self.assertIn(CRASHED, [p["text"].split("\n")[0] for p in self.user.shown_error_pages()])
        self.start_portal()
        x11.key("F5")
        self.wait_for_page(window)
        self.assertTrue(program.running())

    def test_a_hung_page_is_loaded_again_with_f5(self):
        hanging = button_page([], """
  window.addEventListener("load", async () => {
    await note({hanging: "yes"});
    while (true) {}
  });
""")
        portal = self.start_portal(page=hanging)
        program, window = self.start_varnelo()
        portal.wait_for_note("hanging")
        hung = self.page_processes(program)
        portal.page = button_page([], 'note({alive: "yes"});')
        x11.key("F5")
        portal.wait_for_note("alive", timeout=60)
        self.wait_for_page(window)
        self.assertTrue(program.running())
        # The hung process was ended, not left burning a core.
        wait.until(lambda: not (self.page_processes(program) & hung), 30, "the hung process gone")


if __name__ == "__main__":
    unittest.main()
