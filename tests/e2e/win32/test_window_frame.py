"""The main window under Wine: borderless, 982 x 699 and centred; and what
every face's main window does (e2e.window_frame: dragging by the title bar,
minimizing, closing). Runs without a window manager and under openbox:
minimizing needs one."""

import re
import subprocess
import unittest

from e2e import x11
from e2e.varnelo import WINDOW
from e2e.window_frame import WindowFrameTests
from e2e.wine import WineTestCase
from e2e.x11 import Rect

SCREEN = Rect(0, 0, 1280, 1024)  # scripts/with-display's screen


def frame_extents(window):
    """The border the window manager put around the window (left, right, top,
    bottom)."""
    done = subprocess.run(["xprop", "-id", str(window), "_NET_FRAME_EXTENTS"],
                          capture_output=True, text=True, timeout=20)
    return tuple(int(n) for n in re.findall(r"\d+", done.stdout.partition("=")[2]))


class WindowFrame(WindowFrameTests, WineTestCase):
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


if __name__ == "__main__":
    unittest.main()
