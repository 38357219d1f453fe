"""While the page loads: white below the title bar but for the animation in
the window's centre, which turns, and the portal has been asked for the page.

Wine has no HTML engine here, so the page never completes under Wine: the
shown page and its frame colour are proved by the framework's unit tests."""

import unittest

from e2e import wait, wakeups, x11
from e2e.varnelo import ANIMATION, MINIMIZE_BUTTON, TITLE_BAR, WHITE, centre
from e2e.wine import WineTestCase
from e2e.x11 import Rect


def loading_in(window):
    """Whether a screenshot shows the window loading: white below the title
    bar but for the animation, which is drawn."""
    area = x11.geometry(window)
    body = Rect(area.x, area.y + TITLE_BAR.height, area.width, area.height - TITLE_BAR.height)
    animation = ANIMATION.moved(area.x, area.y)

    def loading(shot):
        return (shot.bounds_of_not(WHITE, animation) is not None and
                shot.pixels_not(WHITE, body, outside=animation) == [])

    return loading


class Loading(WineTestCase):
    def test_white_with_the_animation_turning_in_the_centre_and_the_page_asked_for(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        first = self.wait_for_screen(loading_in(window), "white around the animation", "loading")
        self.expect_animation_turning(first, window)
        self.assertEqual(portal.requests().count("/"), 1)
        self.assertTrue(program.running())

    @unittest.skipUnless(x11.has_window_manager(), "minimizing needs a window manager")
    def test_minimized_while_loading_it_draws_no_frame_and_turns_again_once_restored(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        self.wait_for_screen(loading_in(window), "white around the animation", "loading")

        self.click_at(window, centre(MINIMIZE_BUTTON))
        wait.until(lambda: x11.wm_state(window) == "Iconic", 10, "the window to be minimized")
        # Each frame is a timer message that wakes the program's main thread
        # (some 41 a second); minimized, nothing wakes it.
        wakeups.wait_until_resting(program.pid, most_per_second=3, span=3, timeout=30,
                                   what="the minimized program to rest")

        x11.request_focus(window)  # the window manager restores it
        wait.until(lambda: x11.wm_state(window) == "Normal", 10, "the window to be restored")
        restored = self.wait_for_screen(loading_in(window), "the loading window again", "restored")
        self.expect_animation_turning(restored, window)


if __name__ == "__main__":
    unittest.main()
