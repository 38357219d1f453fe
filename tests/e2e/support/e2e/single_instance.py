"""One copy per session, the same on every face: a second copy says
"程序已启动." in a box captioned "Varnelo" and ends with 0 once it is dismissed,
the first running on as it was; a killed copy does not keep the next from
starting; twenty copies started at once give one main window and nineteen
boxes, each copy ending with 0. A face's test_single_instance module mixes
`SingleInstanceTests` into its test case class, says how its boxes are read
and dismissed, and adds its own cases."""

from . import x11
from .varnelo import APPLICATION_TITLE, MAIN_WINDOW_TITLE

ALREADY_RUNNING = "程序已启动."


class SingleInstanceTests:
    """Cases for a VarneloTestCase whose start_varnelo() starts the face's
    program. The face defines:
      look_of_first_copy(window)  a screenshot of the running copy's window to
                                  compare once the box has gone, or None where
                                  the window keeps changing;
      expect_already_running_boxes(copies)  each of `copies` showed one box
                                  saying ALREADY_RUNNING under APPLICATION_TITLE;
      expect_no_more_boxes(program)  `program` shows no box beyond those;
      dismiss(box, label=None)    presses the box's default button (a
                                  screenshot `label` first, when given)."""

    COPIES_TIMEOUT = 60  # seconds for twenty copies to show a window or a box each
    EXIT_TIMEOUT = 20  # seconds for a dismissed copy to end

    def test_a_second_copy_shows_its_message_and_ends_leaving_the_first_alone(self):
        self.start_portal()
        first, window = self.start_varnelo()
        before = self.look_of_first_copy(window)
        area = x11.geometry(window)

        second = self.start(label="second")
        box = x11.wait_for_window(APPLICATION_TITLE, second.pid)
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, second.pid, visible=False), [],
                         "the second copy made a main window")
        self.expect_already_running_boxes([second])
        self.dismiss(box, "second-copy-message")
        self.assertEqual(second.wait_exit(self.EXIT_TIMEOUT), 0)
        self.expect_no_more_boxes(first)

        self.assertTrue(first.running())
        self.assertEqual(x11.geometry(window), area)
        if before is not None:
            self.wait_for_screen(lambda shot: shot.difference(before, area) is None,
                                 "the first copy's window to look as before", "first-copy-after")

    def test_a_killed_copy_leaves_no_lock_behind(self):
        first, _ = self.start_varnelo()
        first.kill()
        second, _ = self.start_varnelo()  # its main window: it took the lock
        self.assertTrue(second.running())
        self.assertEqual(x11.windows(APPLICATION_TITLE, second.pid), [], "the second copy's box")

    def test_twenty_copies_started_at_once_give_one_window_and_nineteen_messages(self):
        self.start_portal()
        copies, windows, boxes = self.start_copies_at_once(20, timeout=self.COPIES_TIMEOUT)
        self.assertEqual(len(windows), 1, f"main windows: {windows}")
        [survivor] = windows
        self.assertNotIn(survivor, boxes, "the running copy shows a box")
        refused = [copy for copy in copies if copy.pid != survivor]
        self.expect_already_running_boxes(refused)
        for number, copy in enumerate(refused):
            self.assertEqual(len(boxes.get(copy.pid, [])), 1, f"boxes of copy {copy.pid}")
            self.dismiss(boxes[copy.pid][0], "one-of-the-boxes" if number == 0 else None)
            self.assertEqual(copy.wait_exit(self.EXIT_TIMEOUT), 0)
        survivor = next(copy for copy in copies if copy.pid == survivor)
        self.assertTrue(survivor.running())
        self.expect_no_more_boxes(survivor)
