"""One copy per session under Wine: a second copy says "程序已启动." in a box
captioned "Varnelo" and ends with 0 while the first runs on; twenty copies
started at once leave exactly one main window; a copy killed with SIGKILL
does not keep the next one from starting. The second copy's box is also
the program's first use of the common controls, which it does not link."""

import os
import sys
import unittest
from pathlib import Path

from e2e import wait, x11
from e2e.varnelo import APPLICATION_TITLE, MAIN_WINDOW_TITLE
from e2e.wine import WineTestCase

ALREADY_RUNNING = "程序已启动."

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shipped"))
import pe  # noqa: E402  (the shipped program's reader, tests/shipped)


class SingleInstance(WineTestCase):
    def dismiss(self, box, attempts=3):
        """Presses Return in the box until it goes. Under load Wine may take
        in the keyboard focus after the X server reports it, and a key sent
        in between reaches no window: a user presses again."""
        for attempt in range(attempts):
            x11.focus(box)
            wait.until(lambda: x11.focused_window() == box, 10, "the box to take the keyboard")
            x11.key("Return")
            try:
                wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")
                return
            except wait.WaitTimeout:
                if attempt == attempts - 1:
                    raise

    def test_a_second_copy_shows_its_message_and_ends_with_0(self):
        self.start_portal()
        first, window = self.start_varnelo()
        area = x11.geometry(window)

        second = self.start(label="second")
        box = x11.wait_for_window(APPLICATION_TITLE, second.pid)
        self.screenshot("second-copy-message")
        [shown] = self.boxes_captioned(APPLICATION_TITLE)
        self.assertIn(ALREADY_RUNNING, shown.texts)
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, second.pid, visible=False), [])

        self.dismiss(box)
        self.assertEqual(second.wait_exit(), 0)
        self.assertTrue(first.running())
        self.assertEqual(x11.geometry(window), area)

    def test_the_box_is_a_task_dialog_of_the_common_controls_loaded_on_first_use(self):
        # The program links no comctl32.dll (tests/shipped keeps the shipped
        # build's imports; this checks the program under test). Its box is a
        # task dialog, which only the common controls make: the box closes on
        # the message only a task dialog answers, and so shows that the
        # program loaded them itself, on first use. (Without them it falls
        # back to a plain message box, which ignores that message.)
        program = pe.PortableExecutable(Path(os.environ["VARNELO_PROGRAM"]).read_bytes())
        self.assertNotIn("comctl32.dll", {dll.lower() for dll in program.imports()})
        self.start_varnelo()
        second = self.start(label="second")
        x11.wait_for_window(APPLICATION_TITLE, second.pid)
        [shown] = self.boxes_captioned(APPLICATION_TITLE)
        self.assertIn(ALREADY_RUNNING, shown.texts)
        self.click_task_dialog_ok(shown)
        self.assertEqual(second.wait_exit(), 0)

    def test_a_copy_killed_with_sigkill_does_not_block_the_next(self):
        first, _ = self.start_varnelo()
        first.kill()
        second, _ = self.start_varnelo()
        self.assertTrue(second.running())
        self.assertEqual(x11.windows(APPLICATION_TITLE, second.pid, visible=False), [])

    def test_twenty_copies_at_once_give_one_main_window_and_nineteen_messages(self):
        self.start_portal()
        copies, windows, boxes = self.start_copies_at_once(20, timeout=120)
        self.assertEqual(len(windows), 1, f"main windows: {windows}")
        [survivor] = windows
        texts = self.boxes_captioned(APPLICATION_TITLE)
        self.assertEqual(len(texts), len(copies) - 1)
        self.assertTrue(all(ALREADY_RUNNING in box.texts for box in texts), texts)
        for copy in copies:
            if copy.pid == survivor:
                self.assertNotIn(copy.pid, boxes, "the running copy shows a box")
                continue
            self.assertEqual(len(boxes.get(copy.pid, [])), 1, f"boxes of {copy.pid}")
            self.dismiss(boxes[copy.pid][0])
            # Nineteen Wine processes end at once on a busy machine.
            self.assertEqual(copy.wait_exit(timeout=60), 0)
        self.assertTrue(next(c for c in copies if c.pid == survivor).running())


if __name__ == "__main__":
    unittest.main()
