"""The main window's own behaviour: dragging it by the title bar (or by the
bare white window while the page loads), minimizing, closing. Runs without a
window manager and under openbox: minimizing needs one."""

import unittest

from e2e import wait, x11
from e2e.varnelo import CLOSE_BUTTON, MAIN_WINDOW_TITLE, MINIMIZE_BUTTON, STRIP_POINT
from e2e.varnelo import VarneloTestCase, centre


class WindowFrame(VarneloTestCase):
    def drag(self, window, point, dx, dy, steps=4):
        """Presses the left button at `point` of the window and moves the mouse
        by (dx, dy) in steps, each once the window has followed the one
        before; then releases. Returns where the window was before."""
        start = x11.geometry(window)
        x, y = self.on_screen(window, point)
        x11.press(x, y)
        try:
            for step in range(1, steps + 1):
                ox, oy = dx * step // steps, dy * step // steps

                def followed():
                    if x11.geometry(window) == start.moved(ox, oy):
                        return True
                    # A window manager takes the drag over from some motion on,
                    # as the next one: the mouse moves on, as a hand's would.
                    x11.move_mouse(x + ox + 1, y + oy)
                    x11.move_mouse(x + ox, y + oy)
                    return False

                x11.move_mouse(x + ox, y + oy)
                wait.until(followed, 10, f"the window to follow the mouse by {ox},{oy}")
        finally:
            x11.release()
        return start

    def check_drag_from(self, point, loading):
        portal = self.start_portal()
        if loading:
            portal.hold_page()
        program, window = self.start_varnelo()
        start = self.drag(window, point, 120, 80)
        self.assertTrue(wait.holds_for(lambda: x11.geometry(window) == start.moved(120, 80), 0.3),
                        "the window moved on after the button was released")
        self.screenshot("dragged")

    def test_dragging_the_title_bar_moves_the_window(self):
        self.check_drag_from(STRIP_POINT, loading=False)

    def test_while_the_page_loads_dragging_the_bare_window_moves_it(self):
        self.check_drag_from((100, 400), loading=True)

    @unittest.skipUnless(x11.has_window_manager(), "iconifying needs a window manager")
    def test_the_minimize_button_iconifies_the_window(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(MINIMIZE_BUTTON))
        wait.until(lambda: x11.wm_state(window) == "Iconic", 10, "the window to be iconified")
        self.assertIn("_NET_WM_STATE_HIDDEN", x11.net_wm_state(window))
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE, program.pid), [])  # not mapped
        self.assertTrue(program.running())
        self.screenshot("minimized")

    def test_the_close_button_ends_the_program_with_0(self):
        self.start_portal()
        program, window = self.start_varnelo()
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
