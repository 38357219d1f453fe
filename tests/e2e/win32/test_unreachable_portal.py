"""When the portal cannot be reached at first: the control shows its own
error page (which Wine, without an HTML engine, cannot draw), and the program
asks for the portal again by itself once it answers, watching the network
list manager meanwhile; it closes cleanly with 0 while it watches."""

import unittest

from e2e import wait
from e2e.portal import Response
from e2e.varnelo import CLOSE_BUTTON, centre
from e2e.wine import WineTestCase

# The first retry comes 5 s after the failure, the next 10 s after that.
RETRY_WAIT = 40


class UnreachablePortal(WineTestCase):
    def test_the_portal_down_at_start_is_asked_for_again_by_itself(self):
        # The server takes the first request and hangs up: the load fails.
        portal = self.start_portal(routes={"/": Response(hang_up=True)})
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        portal.hold_page()
        del portal.routes["/"]  # from now on the page comes (held back)
        wait.until(lambda: len(portal.requests_for("/")) >= 2, RETRY_WAIT,
                   "the portal asked for again")
        self.assertTrue(program.running())
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(program.wait_exit(), 0)


if __name__ == "__main__":
    unittest.main()
