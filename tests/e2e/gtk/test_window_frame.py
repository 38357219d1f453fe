"""The main window's own behaviour (e2e.window_frame: dragging by the title bar,
minimizing, closing), and on this face dragging the bare white window while the
page loads. Runs without a window manager and under openbox: minimizing needs
one."""

import unittest

from e2e.varnelo import VarneloTestCase
from e2e.window_frame import WindowFrameTests


class WindowFrame(WindowFrameTests, VarneloTestCase):
    def test_while_the_page_loads_dragging_the_bare_window_moves_it(self):
        self.check_drag_from((100, 400), loading=True)


if __name__ == "__main__":
    unittest.main()
