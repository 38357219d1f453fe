"""Where the portal's links go. A new window from the user's click (a link
with target="_blank", window.open in a click handler) opens in the desktop's
browser and one from a timer nowhere; a mail link goes to the desktop's mail
program; links to addresses of other schemes are refused (which scheme goes
where: the table in framework/gtk/web/link_rules.cpp; ROWS below tries some);
a page with an invalid certificate is refused, the portal's page staying in
its place. In
every case the program keeps its one window, and the portal its page.

The desktop's programs are a stand-in xdg-open on PATH that writes down what
it was asked to open (e2e.desktop)."""

import os
import stat
import unittest

from e2e import wait, x11
from e2e.desktop import DesktopOpener
from e2e.portal import TlsServer, button_page, row_centre
from e2e.varnelo import APPLICATION_TITLE, MAIN_WINDOW_TITLE, VarneloTestCase, in_window

PORT = int(os.environ.get("VARNELO_E2E_PORTAL_PORT", "0"))
PORTAL = f"http://127.0.0.1:{PORT}"
TLS_PORT = 47943  # free: the test has a network namespace of its own
MAIL = "mailto:service@example.com?subject=%E5%92%A8%E8%AF%A2"

ROWS = [
    ("a", f'href="{PORTAL}/news" target="_blank"', "新闻（新窗口）"),  # 0
    ("div", "onclick=\"note({opened: window.open('https://www.example.com/popup') === null"
            " ? 'null' : 'window'})\"", "window.open"),  # 1
    ("a", f'href="{MAIL}"', "联系客服"),  # 2
    ("a", 'href="file:///etc/hostname"', "file:"),  # 3
    ("a", "href=\"data:text/html,<body style='background:red'>gone</body>\"", "data:"),  # 4
    ("a", "href=\"javascript:void note({js: 'ran'})\"", "javascript:"),  # 5
    ("a", "href=\"javascript:void note({js: 'in a new window'})\" target=\"_blank\"",
     "javascript:（新窗口）"),  # 6
    ("div", 'onclick="note({ping: born})"', "ping"),  # 7
    ("a", 'href="about:blank"', "about:blank"),  # 8
    ("a", f'href="https://127.0.0.1:{TLS_PORT}/"', "证书无效的网站"),  # 9
]
NEWS, POPUP, MAIL_ROW, FILE, DATA, SCRIPT, SCRIPT_WINDOW, PING, BLANK, BAD_CERTIFICATE = range(10)

# The page notes the moment it was made, and asks for a window from a timer
# (no click: no window).
SCRIPT_TEXT = f"""
  const born = String(performance.timeOrigin);
  setTimeout(() => note({{timer: window.open("{PORTAL}/timer") === null ? "null" : "window"}}),
             200);
"""


class PortalWithLinks(VarneloTestCase):
    """The portal's page of links, shown; a stand-in xdg-open on PATH."""

    def setUp(self):
        super().setUp()
        self.portal = self.start_portal(page=button_page(ROWS, SCRIPT_TEXT))
        self.desktop = DesktopOpener(self.user, self.fixture("record-open"))
        self.born = None
        self.start_program(self.desktop.environment(self.user.environment()))

    def start_program(self, env):
        self.program, self.window = self.start_varnelo(env=env)
        self.wait_for_page(self.window)

    def click_row(self, row):
        self.click_at(self.window, in_window(row_centre(row)))

    def expect_same_page(self, label):
        """The portal's page is still the one that first loaded, alive and in
        its place: a click on its ping row reaches it, from the same document."""
        pings = len([n for n in self.portal.notes() if "ping" in n])
        self.click_row(PING)
        notes = wait.until(lambda: [n for n in self.portal.notes() if "ping" in n][pings:], 30,
                           "the page to answer the ping")
        self.born = self.born or notes[0]["ping"]
        self.assertEqual(notes[0]["ping"], self.born, "the page was loaded anew")
        shot = self.wait_for_page(self.window)
        self.keep_screenshot(label, shot)

    def expect_one_window(self):
        self.assertEqual(x11.windows(pid=self.program.pid), [self.window])
        self.assertEqual(x11.windows(MAIN_WINDOW_TITLE), [self.window])


class Links(PortalWithLinks):
    def test_new_windows_from_a_click_open_in_the_desktops_browser_and_others_nowhere(self):
        self.expect_same_page("before")
        timer = self.portal.wait_for_note("timer")
        self.assertEqual(timer["timer"], "null")

        self.click_row(NEWS)
        self.desktop.wait_for(f"{PORTAL}/news")
        self.click_row(POPUP)
        self.desktop.wait_for("https://www.example.com/popup")
        self.assertEqual(self.portal.wait_for_note("opened")["opened"], "null")
        self.click_row(SCRIPT_WINDOW)

        self.expect_same_page("after")
        self.assertEqual(self.desktop.opened(), [f"{PORTAL}/news", "https://www.example.com/popup"])
        self.assertNotIn({"js": "in a new window"}, self.portal.notes())
        for path in ("/news", "/timer", "/popup"):
            self.assertEqual(self.portal.requests_for(path), [], f"{path} was loaded")
        self.expect_one_window()

    def test_a_mail_link_goes_to_the_mail_program_and_the_portal_stays(self):
        self.expect_same_page("before")
        self.click_row(MAIL_ROW)
        self.desktop.wait_for(MAIL)
        self.expect_same_page("after-mail-link")
        self.assertEqual(self.desktop.opened(), [MAIL])
        # xdg-open made its record under the user's umask (022), not the
        # program's own.
        self.assertEqual(oct(stat.S_IMODE(self.desktop.record.stat().st_mode)), oct(0o644))
        self.expect_one_window()

    def test_file_data_and_about_addresses_are_refused_and_script_links_run_in_the_page(self):
        self.expect_same_page("before")
        for row, label in ((FILE, "file"), (DATA, "data"), (BLANK, "about-blank")):
            with self.subTest(label):
                self.click_row(row)
                self.expect_same_page(f"after-{label}")
        self.click_row(SCRIPT)
        self.assertEqual(self.portal.wait_for_note("js"), {"js": "ran"})
        self.expect_same_page("after-script")
        self.assertEqual(self.desktop.opened(), [])
        self.expect_one_window()

    def test_a_site_with_an_invalid_certificate_is_refused_and_the_portal_stays(self):
        site = TlsServer(TLS_PORT, self.user.root / "tls").start()
        self.addCleanup(site.stop)
        # The site itself works, for a client that trusts any certificate.
        self.assertIn("不该显示".encode(), site.fetch_trusting_anything())
        self.assertEqual(site.requests(), ["/"])

        self.expect_same_page("before")
        self.click_row(BAD_CERTIFICATE)
        wait.until(site.failed_handshakes, 30, "the browser's handshake with the site")
        # No error page in the portal's place: the same page, alive.
        self.expect_same_page("after-certificate-error")
        self.assertEqual(site.requests(), ["/"], "the browser's request went through")
        self.expect_one_window()


class WithoutOpener(PortalWithLinks):
    """No xdg-open on PATH: nothing to hand a link to."""

    def start_program(self, env):
        nothing = self.user.root / "empty-path"
        nothing.mkdir()
        super().start_program(self.user.environment(PATH=nothing))

    def test_without_a_desktop_opener_a_mail_link_says_so(self):
        self.expect_same_page("before")
        self.click_row(MAIL_ROW)
        box = x11.wait_for_window(APPLICATION_TITLE, self.program.pid)
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        self.screenshot("no-opener")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")
        self.expect_same_page("after-mail-link")
        self.expect_one_window()


if __name__ == "__main__":
    unittest.main()
