"""When the portal cannot be reached: the program's own Chinese page in the
window's frame, with the portal's address and a reload button; the portal
shows by itself once it answers; the button and F5 each load it once; a site
whose certificate is not valid is never loaded again by itself."""

import os
import re
import unittest

from e2e import wait, x11
from e2e.portal import Response, TlsServer, redirect
from e2e.screen import colour
from e2e.varnelo import FRAME, PAGE, VarneloTestCase, in_window

TLS_PORT = 47943  # free: the test has a network namespace of its own
ERROR_PAGE_FILL = colour("#f7f4f0")  # the error page's background
RELOAD = "重新加载"
# The engine's own wording, which must not show.
ENGLISH = re.compile(r"[A-Za-z]{4,}")
# A retry comes within 5 s of the failure (then 10, 20, ...): enough room for
# a busy machine, and less than the third retry.
RETRY_WAIT = 30


class UnreachablePortal(VarneloTestCase):
    def error_page(self, count=1, timeout=30):
        """The `count`-th error page the program showed, once it has."""
        return wait.until(lambda: (pages := self.user.shown_error_pages()) and len(pages) >= count
                          and pages[count - 1], timeout, f"error page {count}")

    def expect_main_text(self, page, *parts):
        """The page says `parts`, and its text but the detail line is Chinese."""
        for part in parts:
            self.assertIn(part, page["text"])
        lines = [line for line in page["text"].splitlines() if line.strip()]
        self.assertTrue(lines[-1].startswith("错误代码："), lines)
        for line in lines[:-1]:
            self.assertIsNone(ENGLISH.search(re.sub(r"https?://\S+", "", line)), line)

    @property
    def portal_address(self):
        return f"http://127.0.0.1:{os.environ['VARNELO_E2E_PORTAL_PORT']}/"

    def expect_framed_error_page(self, window):
        area = x11.geometry(window)
        inside = (area.x + PAGE.x + 4, area.y + PAGE.y + 4)
        corner = (area.x, area.bottom - 1)
        self.wait_for_screen(
            lambda shot: shot.pixel(*corner) == FRAME and shot.pixel(*inside) == ERROR_PAGE_FILL,
            "the error page in the window's frame", "error-page")

    def test_a_portal_down_at_start_shows_our_page_then_the_portal_by_itself(self):
        program, window = self.start_varnelo()
        page = self.error_page()
        self.expect_main_text(page, "服务暂时无法访问", f"网址：{self.portal_address}", RELOAD)
        self.assertEqual(page["reload"], self.portal_address)
        self.expect_framed_error_page(window)

        portal = self.start_portal()
        self.wait_for_page(window, timeout=RETRY_WAIT)  # without a click or a key
        self.assertEqual(portal.requests()[0], "/")
        # Shown, the page is not loaded again: longer than the next interval.
        self.assertTrue(wait.holds_for(lambda: len(portal.requests_for("/")) == 1, 11),
                        "loaded again after it was shown")
        self.assertTrue(program.running())

    def test_the_reload_button_and_f5_each_load_the_portal_once(self):
        # The portal's server takes the request and hangs up: the page keeps
        # failing, and each load is one request.
        portal = self.start_portal(routes={"/": Response(hang_up=True)})
        program, window = self.start_varnelo()
        page = self.error_page()
        x, y, width, height = page["button"]
        self.assertGreater(width * height, 0, "no reload button")
        # The program's own loads (a retry by itself, F5) are the browser's,
        # the button's is the page's; F5 asks for a fresh copy.
        def by_button():
            return [r for r in portal.requests_for("/")
                    if r.headers.get("sec-fetch-site", "none") != "none"]

        def by_f5():
            return [r for r in portal.requests_for("/")
                    if r.headers.get("cache-control") == "max-age=0"
                    and r.headers.get("sec-fetch-site") == "none"]

        self.click_at(window, in_window((int(x + width / 2), int(y + height / 2))))
        wait.until(by_button, 20, "the button's request")
        page = self.error_page(2)  # the page again, after the failed reload
        self.assertTrue(wait.holds_for(lambda: len(by_button()) == 1, 2), "more than one")

        x11.key("F5")
        wait.until(by_f5, 20, "F5's request")
        self.assertTrue(wait.holds_for(lambda: len(by_f5()) == 1, 2), "more than one")
        self.assertEqual(len(by_button()), 1)

        x11.key("ctrl+r")
        wait.until(lambda: len(by_f5()) == 2, 20, "Ctrl+R's request")

        # And once the portal answers, F5 shows it.
        del portal.routes["/"]
        x11.key("F5")
        self.wait_for_page(window)
        self.assertTrue(program.running())

    def test_an_invalid_certificate_shows_why_and_is_never_loaded_again_by_itself(self):
        site = TlsServer(TLS_PORT, self.user.root / "tls").start()
        self.addCleanup(site.stop)
        portal = self.start_portal(routes={"/": redirect(f"{site.address}/")})
        program, window = self.start_varnelo()
        page = self.error_page()
        self.expect_main_text(page, "网站的安全证书无效", f"网址：{site.address}/", RELOAD)
        self.expect_framed_error_page(window)
        handshakes, requests = site.failed_handshakes(), len(portal.requests())
        self.assertGreater(handshakes, 0)
        self.assertEqual(site.requests(), [])
        # Longer than the first four retry intervals of a network failure.
        self.assertTrue(wait.holds_for(lambda: (site.failed_handshakes(), len(portal.requests()))
                                       == (handshakes, requests), 60), "loaded again")
        self.assertEqual(len(self.user.shown_error_pages()), 1)


if __name__ == "__main__":
    unittest.main()
