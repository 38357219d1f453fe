"""One copy per session under Wine (e2e.single_instance: the second copy's
box, a killed copy, twenty copies at once). The second copy's box is also the
program's first use of the common controls, which it does not link."""

import os
import sys
import unittest
from pathlib import Path

from e2e import wait, x11
from e2e.single_instance import ALREADY_RUNNING, SingleInstanceTests
from e2e.varnelo import APPLICATION_TITLE
from e2e.wine import WineTestCase

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "shipped"))
import pe  # noqa: E402  (the shipped program's reader, tests/shipped)


class SingleInstance(SingleInstanceTests, WineTestCase):
    COPIES_TIMEOUT = 120
    EXIT_TIMEOUT = 60  # nineteen Wine processes end at once on a busy machine

    def look_of_first_copy(self, window):
        return None  # Wine shows no page: the animation turns on

    def expect_already_running_boxes(self, copies):
        # The box reader names no process: the prefix's boxes, one a copy.
        shown = self.boxes_captioned(APPLICATION_TITLE)
        self.assertEqual(len(shown), len(copies), shown)
        self.assertTrue(all(ALREADY_RUNNING in box.texts for box in shown), shown)

    def expect_no_more_boxes(self, program):
        self.assertEqual(self.boxes_captioned(APPLICATION_TITLE), [])

    def dismiss(self, box, label=None, attempts=3):
        """Presses Return in the box until it goes. Under load Wine may take
        in the keyboard focus after the X server reports it, and a key sent
        in between reaches no window: a user presses again."""
        if label:
            self.screenshot(label)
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


if __name__ == "__main__":
    unittest.main()
