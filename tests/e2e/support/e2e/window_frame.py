"""The main window's own behaviour, the same on every face: dragging it by the
title bar, minimizing (needs a window manager), closing, which ends the program
with 0. A face's test_window_frame module mixes `WindowFrameTests` into its
test case class and adds its own cases."""

import unittest

from . import wait, x11
from .varnelo import CLOSE_BUTTON, MAIN_WINDOW_TITLE, MINIMIZE_BUTTON, STRIP_POINT, centre


class WindowFrameTests:
    """Cases for a VarneloTestCase whose start_varnelo() starts the face's program."""

    def drag(self, window, point, dx, dy, steps=4):
        """Presses the left button at `point` of the window, moves the mouse
        until the window starts to follow, then by (dx, dy) in steps, each once
        the window has followed the one before; then releases. Returns where
        the window was once it started following. `dy` is not 0: each step's
        own height tells which motion the window has followed."""
        assert dy != 0 and steps <= abs(dy)
        start = x11.geometry(window)
        x, y = self.on_screen(window, point)
        x11.press(x, y)
        try:
            # The move begins once the program has taken the press (under a
            # window manager, the manager then moves the window from wherever
            # the mouse is by then): nudge the mouse a pixel left and right
            # until the window follows. The nudges share one height, so from
            # then on the window's height gives the offset between window and
            # mouse; and they go nowhere, so a slow start does not carry the
            # window towards the screen's edge, where a manager holds it back.
            nudges = 0

            def following():
                nonlocal nudges
                nudges += 1
                x11.move_mouse(x + (1 if nudges % 2 else -1), y)
                return x11.geometry(window) != start

            wait.until(following, 10, "the window to start following the mouse")
            offset_y = start.y - y
            # The window may still be catching up with the nudges, which
            # differ only sideways: each step goes to a height no motion had
            # before, and once the window stands at that height it has taken
            # that very motion, so its place then tells where it follows from.
            offsets_x = []
            for step in range(1, steps + 1):
                ox, oy = dx * step // steps, dy * step // steps
                target = (x + ox, y + oy)

                def followed():
                    area = x11.geometry(window)
                    if area.y == target[1] + offset_y:
                        return area
                    # A window manager takes the drag over from some motion on,
                    # as the next one: the mouse moves on, as a hand's would,
                    # to a height that tells the two motions apart.
                    x11.move_mouse(target[0] + 1, target[1] + 1)
                    x11.move_mouse(*target)
                    return False

                x11.move_mouse(*target)
                area = wait.until(followed, 10, f"the window to follow the mouse by {ox},{oy}")
                offsets_x.append(area.x - target[0])
        finally:
            x11.release()
        self.assertEqual(len(set(offsets_x)), 1,
                         f"the window did not keep its place under the mouse: {offsets_x}")
        return start.moved(x + offsets_x[0] - start.x, y + offset_y - start.y)

    def check_drag_from(self, point, loading=False):
        portal = self.start_portal()
        if loading:
            portal.hold_page()
        _, window = self.start_varnelo()
        base = self.drag(window, point, 120, 80)
        # The last motion went to the final place (a hand's jiggle before it
        # may still be on its way): the window comes to rest there and stays.
        dropped = base.moved(120, 80)
        wait.until(lambda: x11.geometry(window) == dropped, 10, "the window to rest where dropped")
        self.assertTrue(wait.holds_for(lambda: x11.geometry(window) == dropped, 0.3),
                        "the window moved on after the button was released")
        self.screenshot("dragged")

    def test_dragging_the_title_bar_moves_the_window(self):
        self.check_drag_from(STRIP_POINT)

    @unittest.skipUnless(x11.has_window_manager(), "minimizing needs a window manager")
    def test_the_minimize_button_minimizes_the_window(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(MINIMIZE_BUTTON))
        wait.until(lambda: x11.wm_state(window) == "Iconic", 10, "the window to be minimized")
        self.assertIn("_NET_WM_STATE_HIDDEN", x11.net_wm_state(window))
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, program.pid), [])  # not mapped
        self.assertTrue(program.running())
        self.screenshot("minimized")

    def test_the_close_button_ends_the_program_with_0(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(program.wait_exit(), 0)
