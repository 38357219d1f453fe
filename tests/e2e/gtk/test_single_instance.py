"""One copy per session: a second copy says so in a box and ends with 0, the
first one carries on untouched, whatever the environment of either says about
the session's folder, and a killed copy leaves no lock behind."""

import unittest

from e2e import wait, x11
from e2e.varnelo import APPLICATION_TITLE, MAIN_WINDOW_TITLE, VarneloTestCase

ALREADY_RUNNING = "程序已启动."


class SingleInstance(VarneloTestCase):
    def dismiss(self, box, label=None):
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        if label:
            self.screenshot(label)
        x11.key("Return")

    def test_a_second_copy_shows_its_message_and_ends_leaving_the_first_alone(self):
        self.start_portal()
        first, window = self.start_varnelo()
        before = self.wait_for_page(window)
        area = x11.geometry(window)

        second = self.start()
        box = x11.wait_for_window(APPLICATION_TITLE, second.pid)
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, second.pid, visible=False), [],
                         "the second copy made a main window")
        self.assertEqual(self.next_box(second), (APPLICATION_TITLE, ALREADY_RUNNING))
        self.dismiss(box, "second-copy-message")
        self.assertEqual(second.wait_exit(), 0)
        self.expect_no_box(first)

        self.assertTrue(first.running())
        self.assertEqual(x11.geometry(window), area)
        # Once the box has gone, the first copy's window looks as it did.
        self.wait_for_screen(lambda shot: shot.difference(before, area) is None,
                             "the first copy's window to look as before", "first-copy-after")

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
                    self.assertEqual(self.next_box(refused), (APPLICATION_TITLE, ALREADY_RUNNING))
                    self.dismiss(box)
                    self.assertEqual(refused.wait_exit(), 0)
                finally:  # the next case starts afresh
                    for program in (running, refused):
                        if program:
                            program.stop()

    def test_a_killed_copy_leaves_no_lock_behind(self):
        first, _ = self.start_varnelo()
        first.kill()
        second, _ = self.start_varnelo()  # its main window: it took the lock
        self.assertTrue(second.running())

    def test_twenty_copies_started_at_once_give_one_window_and_nineteen_messages(self):
        self.start_portal()
        copies, windows, boxes = self.start_copies_at_once(20, timeout=60)
        self.assertEqual(len(windows), 1, f"main windows: {windows}")
        [(survivor, _)] = windows.items()
        for copy in copies:
            if copy.pid == survivor:
                self.assertNotIn(copy.pid, boxes, "the running copy shows a box")
                continue
            self.assertEqual(len(boxes.get(copy.pid, [])), 1, f"boxes of copy {copy.pid}")
            self.assertEqual(self.next_box(copy), (APPLICATION_TITLE, ALREADY_RUNNING),
                             f"the box of copy {copy.pid}")
            first_box = len(boxes) == len(copies) - 1
            self.dismiss(boxes.pop(copy.pid)[0], "one-of-the-boxes" if first_box else None)
            self.assertEqual(copy.wait_exit(), 0)
        survivor = next(c for c in copies if c.pid == survivor)
        self.assertTrue(survivor.running())
        self.expect_no_box(survivor)


if __name__ == "__main__":
    unittest.main()
