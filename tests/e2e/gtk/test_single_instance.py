"""One copy per session (e2e.single_instance: the second copy's box, a killed
copy, twenty copies at once), and on this face: a copy started without the
session folder's variable meets one started with it."""

import unittest

from e2e import wait, x11
from e2e.single_instance import ALREADY_RUNNING, SingleInstanceTests
from e2e.varnelo import APPLICATION_TITLE, MAIN_WINDOW_TITLE, VarneloTestCase


class SingleInstance(SingleInstanceTests, VarneloTestCase):
    def look_of_first_copy(self, window):
        return self.wait_for_page(window)

    def expect_already_running_boxes(self, copies):
        for copy in copies:
            self.assertEqual(self.next_box(copy), (APPLICATION_TITLE, ALREADY_RUNNING),
                             f"the box of copy {copy.pid}")

    def expect_no_more_boxes(self, program):
        self.expect_no_box(program)

    def dismiss(self, box, label=None):
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        if label:
            self.screenshot(label)
        x11.key("Return")

    def test_a_copy_started_without_the_session_folder_variable_meets_one_started_with_it(self):
        # A terminal after su, or a script, has no XDG_RUNTIME_DIR.
        environments = {"with XDG_RUNTIME_DIR": self.user.environment(),
                        "without XDG_RUNTIME_DIR": self.user.environment(XDG_RUNTIME_DIR=None)}
        for first, second in (("with XDG_RUNTIME_DIR", "without XDG_RUNTIME_DIR"),
                              ("without XDG_RUNTIME_DIR", "with XDG_RUNTIME_DIR")):
            with self.subTest(first=first, second=second):
                running, refused = self.start(env=environments[first]), None
                try:
                    self.main_window(running)  # it holds the lock
                    refused = self.start(env=environments[second])
                    box = x11.wait_for_window(APPLICATION_TITLE, refused.pid)
                    self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, refused.pid, visible=False),
                                     [], "the second copy made a main window")
                    self.expect_already_running_boxes([refused])
                    self.dismiss(box)
                    self.assertEqual(refused.wait_exit(), 0)
                finally:  # the next case starts afresh
                    for program in (running, refused):
                        if program:
                            program.stop()


if __name__ == "__main__":
    unittest.main()
