"""While the page loads: white below the title bar but for the animation in
the window's centre, which turns, and the portal has been asked for the page.

Wine has no HTML engine here, so the page never completes under Wine: the
shown page and its frame colour are proved by the framework's unit tests."""

import unittest

from e2e import x11
from e2e.varnelo import ANIMATION, TITLE_BAR, WHITE
from e2e.wine import WineTestCase
from e2e.x11 import Rect


class Loading(WineTestCase):
    def test_white_with_the_animation_turning_in_the_centre_and_the_page_asked_for(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        area = x11.geometry(window)
        body = Rect(area.x, area.y + TITLE_BAR.height, area.width, area.height - TITLE_BAR.height)
        animation = ANIMATION.moved(area.x, area.y)

        def loading(shot):
            return (shot.bounds_of_not(WHITE, animation) is not None and
                    shot.pixels_not(WHITE, body, outside=animation) == [])

        first = self.wait_for_screen(loading, "white around the animation", "loading")
        self.expect_animation_turning(first, window)
        self.assertEqual(portal.requests().count("/"), 1)
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
