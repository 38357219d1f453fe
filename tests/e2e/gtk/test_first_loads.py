"""First loads that give nothing end on the program's own page, never on a
blank one: an HTTP error with an empty page (a server error is loaded again
by itself, a refusal is not), a server that never answers (after the first
load's time-out), and an Escape during the first load."""

import os
import unittest

from e2e import wait, x11
from e2e.portal import Response
from e2e.varnelo import VarneloTestCase

# A retry comes within 5 s of the failure: room for a busy machine.
RETRY_WAIT = 30
# framework/gtk/web/failed_loads.h: no answer in 30 s.
FIRST_LOAD_TIMEOUT = 30


class FirstLoads(VarneloTestCase):
    @property
    def portal_address(self):
        return f"http://127.0.0.1:{os.environ['VARNELO_E2E_PORTAL_PORT']}/"

    def error_page(self, timeout=30):
        page = wait.until(lambda: next(iter(self.user.shown_error_pages()), None), timeout,
                          "our error page")
        self.assertEqual(page["reload"], self.portal_address)
        return page

    def test_an_http_error_with_an_empty_page_shows_our_page(self):
        cases = [(500, "服务暂时无法访问", True),
                 (404, "服务器拒绝了请求", False), (403, "服务器拒绝了请求", False)]
        for status, heading, retried in cases:
            with self.subTest(status=status):
                self.user.page_log.unlink(missing_ok=True)
                portal = self.start_portal(routes={"/": Response(status=status)})
                program, window = self.start_varnelo()
                try:
                    page = self.error_page()
                    self.assertIn(heading, page["text"])
                    self.assertIn(f"HTTP {status}", page["text"])
                    if retried:
                        del portal.routes["/"]
                        self.wait_for_page(window, timeout=RETRY_WAIT)
                    else:
                        # Longer than the first two intervals of a retry.
                        self.assertTrue(wait.holds_for(
                            lambda: len(portal.requests_for("/")) == 1, 17),
                            "loaded again by itself")
                finally:
                    program.stop()
                    portal.stop()

    def test_a_portal_that_never_answers_shows_our_page_after_the_time_out(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        page = self.error_page(timeout=FIRST_LOAD_TIMEOUT + 30)
        self.assertIn("服务暂时无法访问", page["text"])
        portal.release_page()
        self.wait_for_page(window, timeout=RETRY_WAIT)

    def test_escape_during_the_first_load_shows_our_page_and_it_is_loaded_again(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        x11.key("Escape")
        page = self.error_page()
        self.assertIn("页面加载已停止", page["text"])
        portal.release_page()
        self.wait_for_page(window, timeout=RETRY_WAIT)
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
