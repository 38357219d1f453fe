"""The main window under Wine: borderless, 982 x 699 and centred; dragging it
by the title bar; minimizing (needs a window manager: the module also runs
under openbox); closing, which ends the program with 0."""

import re
import subprocess
import unittest

from e2e import wait, x11
from e2e.varnelo import CLOSE_BUTTON, MINIMIZE_BUTTON, STRIP_POINT, WINDOW, centre
from e2e.wine import WineTestCase
from e2e.x11 import Rect

SCREEN = Rect(0, 0, 1280, 1024)  # scripts/with-display's screen


def frame_extents(window):
    """The border the window manager put around the window (left, right, top,
    bottom)."""
    done = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                          capture_output=True, text=True, timeout=20)
    return tuple(int(n) for n in re.findall(r"\d+", done.stdout.partition("=")[2]))


class WindowFrame(WineTestCase):
    def test_borderless_982_by_699_and_centred(self):
        self.start_portal()
        _, window = self.start_varnelo()
        area = x11.geometry(window)
        self.assertEqual((area.width, area.height), (WINDOW.width, WINDOW.height))
        self.assertEqual((area.x, area.y), ((SCREEN.width - area.width) // 2,
                                            (SCREEN.height - area.height) // 2), "not centred")
        if x11.has_window_manager():
            self.assertEqual(frame_extents(window), (0, 0, 0, 0), "the manager framed it")
        self.screenshot("window")

    def test_dragging_the_title_bar_moves_the_window(self):
        self.start_portal()
        _, window = self.start_varnelo()
        start = x11.geometry(window)
        x, y = self.on_screen(window, STRIP_POINT)
        x11.press(x, y)
        try:
            # The move begins once the program has taken the press (under a
            # window manager, the manager then moves the window from wherever
            # the mouse is by then): nudge the mouse until the window follows.
            nudge = 0

            def following():
                nonlocal nudge
                nudge += 1
                x11.move_mouse(x + nudge, y)
                return x11.geometry(window) != start

            wait.until(following, 10, "the window to start following the mouse")
            base = self.settled_geometry(window)
            steps, dx, dy = 4, 120, 80
            for step in range(1, steps + 1):
                ox, oy = dx * step // steps, dy * step // steps
                x11.move_mouse(x + nudge + ox, y + oy)
                wait.until(lambda: x11.geometry(window) == base.moved(ox, oy), 10,
                           f"the window to follow the mouse by {ox},{oy}")
        finally:
            x11.release()
        self.assertTrue(wait.holds_for(lambda: x11.geometry(window) == base.moved(dx, dy), 0.3),
                        "the window moved on after the button was released")
        self.screenshot("dragged")

    @staticmethod
    def settled_geometry(window):
        """The window's place once it has stopped moving."""
        def settled():
            area = x11.geometry(window)
            return area if wait.holds_for(lambda: x11.geometry(window) == area, 0.2) else None

        return wait.until(settled, 10, "the window to come to rest")

    @unittest.skipUnless(x11.has_window_manager(), "minimizing needs a window manager")
    def test_the_minimize_button_minimizes_the_window(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(MINIMIZE_BUTTON))
        wait.until(lambda: x11.wm_state(window) == "Iconic", 10, "the window to be minimized")
        self.assertTrue(program.running())
        self.screenshot("minimized")

    def test_the_close_button_ends_the_program_with_0(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
