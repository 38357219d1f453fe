"""What a hostile portal page cannot do to the program. One click hands at
most one address to the desktop, however many windows or links the page's
script asks for; a link whose answer sends the page to an address the view
does not take as its page (the table in framework/gtk/web/link_rules.cpp;
REFUSED_TARGETS below tries several) leaves the portal shown and working, whether
the user clicked it or a script followed it; a page that asks before it is left lets the user go; a request for
fullscreen is refused and the window keeps its size; the page's process runs
in the engine's sandbox (namespaces of its own); an address no program
can be started with gives a box of readable size, on one line, with the
system's reason.

The desktop's programs are a stand-in xdg-open on PATH that writes down what
it was asked to open (e2e.desktop)."""

import os
import unittest
from pathlib import Path

from e2e import wait, x11
from e2e.desktop import DesktopOpener
from e2e.portal import Response, button_page, redirect, row_centre
from e2e.varnelo import WINDOW, VarneloTestCase, in_window

PORT = int(os.environ.get("VARNELO_E2E_PORTAL_PORT", "0"))
PORTAL = f"http://127.0.0.1:{PORT}"


def script_clicks(make_link):
    """A click handler whose script makes and clicks 20 links; `make_link(i)`
    sets up link `a` in JavaScript."""
    return ("onclick=\"for (let i = 0; i < 20; ++i) { const a = document.createElement('a'); "
            f"{make_link} document.body.append(a); a.click(); }}\"")


FLOODS = {
    "window.open": "onclick=\"for (let i = 0; i < 20; ++i) "
                   "window.open('https://www.example.com/window-' + i)\"",
    "new-window links": script_clicks("a.href = 'https://www.example.com/link-' + i; "
                                      "a.target = '_blank';"),
    "mail links": script_clicks("a.href = 'mailto:service-' + i + '@example.com';"),
}
# Where a link's answer sends the page.
REFUSED_TARGETS = {
    "file": "file:///etc/hostname",
    "data": "data:text/html,<body style='background:red'>gone</body>",
    "about-blank": "about:blank",
    "javascript": "javascript:void(document.body.style.background='red')",
    "ftp": "ftp://127.0.0.1/file.txt",
    "blob": f"blob:{PORTAL}/6b3c1f3e-0000-4000-8000-000000000000",
}
ROUTES = {f"/redirect/{name}": redirect(target) for name, target in REFUSED_TARGETS.items()}
ROUTES["/second"] = Response(headers=[("Content-Type", "text/html; charset=utf-8")],
                             body=button_page([], 'note({second: "shown"});'))

ROWS = [
    ("div", 'onclick="note({ping: born})"', "ping"),
    *(("div", handler, name) for name, handler in FLOODS.items()),
    # Refused whether the request fails or the page has no fullscreen at all.
    ("div", "onclick=\"(async () => { try { await document.documentElement.requestFullscreen();"
            " note({fullscreen: 'entered'}); } catch (error) { note({fullscreen: 'refused'}); }"
            " })()\"", "全屏"),
    ("a", 'href="/second"', "下一页（离开前要确认）"),
    # Too long for any program's command line, with line breaks in it.
    ("div", "onclick=\"window.open('https://www.example.com/' + 'a'.repeat(135000) +"
            " '/%0Aline%0Atwo')\"", "很长的地址"),
]
PING, FLOOD_ROWS, FULLSCREEN, LEAVE, LONG_ADDRESS = (0, range(1, 1 + len(FLOODS)), 1 + len(FLOODS),
                                                     2 + len(FLOODS), 3 + len(FLOODS))
SCRIPT_TEXT = """
  const born = String(performance.timeOrigin);
  window.addEventListener("beforeunload", event => {
    event.preventDefault();
    event.returnValue = "还没有保存，确定要离开吗？";
  });
"""
REDIRECT_ROWS = [
    ("div", 'onclick="note({ping: born})"', "ping"),
    *(("a", f'href="/redirect/{name}"', f"转到 {name}") for name in REFUSED_TARGETS),
]
REDIRECT_SCRIPT = "const born = String(performance.timeOrigin);"
# Sends itself to a refused address once, without a click.
SCRIPTED_REDIRECT = """
  const born = String(performance.timeOrigin);
  if (!sessionStorage.getItem("sent")) {
    sessionStorage.setItem("sent", "yes");
    setTimeout(() => { location.href = "/redirect/data"; }, 300);
  }
"""


def descendants(pid):
    """The processes below `pid`, as {pid: command name}."""
    parents, names = {}, {}
    for entry in Path("/proc").iterdir():
        if not entry.name.isdigit():
            continue  # not a process
        try:
            text = (entry / "stat").read_text()
        except OSError:
            continue  # gone
        # "PID (NAME) STATE PPID ...": the name may hold spaces and brackets.
        name = text[text.index("(") + 1:text.rindex(")")]
        fields = text[text.rindex(")") + 2:].split()
        parents[int(entry.name)] = int(fields[1])
        names[int(entry.name)] = name
    found = {}
    for child in parents:
        ancestor = parents.get(child)
        while ancestor and ancestor != pid:
            ancestor = parents.get(ancestor)
        if ancestor == pid:
            found[child] = names[child]
    return found


def namespace(pid, kind):
    return os.readlink(f"/proc/{pid}/ns/{kind}")


class HostilePage(VarneloTestCase):
    page = button_page(ROWS, SCRIPT_TEXT)

    def setUp(self):
        super().setUp()
        self.portal = self.start_portal(page=self.page, routes=ROUTES)
        self.desktop = DesktopOpener(self.user, self.fixture("record-open"))
        self.program, self.window = self.start_varnelo(
            env=self.desktop.environment(self.user.environment()))
        self.wait_for_page(self.window)

    def click_row(self, row):
        self.click_at(self.window, in_window(row_centre(row)))

    def expect_portal_working(self, label):
        """The portal's page is shown and alive: a click on its ping row
        reaches it. (A page loaded anew may miss a click made while it
        arrives: the click is made again until it answers.)"""
        pings = len([n for n in self.portal.notes() if "ping" in n])

        def answered():
            self.click_row(PING)
            try:
                return wait.until(
                    lambda: len([n for n in self.portal.notes() if "ping" in n]) > pings, 5,
                    "the page to answer the ping")
            except wait.WaitTimeout:
                return False

        wait.until(answered, 30, "the page to answer a click on its ping row")
        self.keep_screenshot(label, self.wait_for_page(self.window))

    def expect_opened(self, count, what):
        wait.until(lambda: len(self.desktop.opened()) >= count, 30, what)
        self.assertTrue(wait.holds_for(lambda: len(self.desktop.opened()) == count, 2.0),
                        f"{what}: then {self.desktop.opened()}")


class Floods(HostilePage):
    def test_one_click_hands_one_address_to_the_desktop(self):
        opened = 0
        for row, name in zip(FLOOD_ROWS, FLOODS):
            with self.subTest(name):
                self.click_row(row)
                opened += 1
                self.expect_opened(opened, f"one address from one click on {name}")
        # A new click, a new hand-off.
        self.click_row(FLOOD_ROWS[0])
        self.expect_opened(opened + 1, "one more from the next click")
        self.expect_portal_working("after-floods")


class PageRequests(HostilePage):
    def test_fullscreen_is_refused_and_the_window_keeps_its_size(self):
        before = x11.geometry(self.window)
        self.click_row(FULLSCREEN)
        self.assertEqual(self.portal.wait_for_note("fullscreen"), {"fullscreen": "refused"})
        self.assertEqual((x11.geometry(self.window).width, x11.geometry(self.window).height),
                         (WINDOW.width, WINDOW.height))
        self.assertEqual(x11.geometry(self.window), before)

    def test_an_address_too_long_to_hand_over_gives_a_box_that_fits_with_the_reason(self):
        self.click_row(LONG_ADDRESS)
        caption, text = self.next_box(self.program, timeout=30)
        box = x11.wait_for_window(caption, self.program.pid)
        self.keep_screenshot("long-address-box", self.wait_for_screen(lambda shot: True,
                                                                      "a screenshot", "box"))
        self.assertNotIn("\n", text)
        self.assertLess(len(text), 300, text)
        self.assertTrue(text.startswith("没有程序可以打开“https://www.example.com/aaa"), text)
        self.assertIn("…", text)
        self.assertIn("line two”：", text, "the address's end, on one line, then the reason")
        self.assertIn(os.strerror(7), text, "the system's reason: E2BIG")
        area = x11.geometry(box)
        self.assertLessEqual(area.width, 1000, area)
        self.assertLessEqual(area.height, 400, area)
        self.assertEqual(self.desktop.opened(), [])

    def test_the_pages_process_runs_in_the_engines_sandbox(self):
        pages = [pid for pid, name in descendants(self.program.pid).items()
                 if name.startswith("WebKitWebProces")]
        self.assertTrue(pages, f"no page process below {descendants(self.program.pid)}")
        for pid in pages:
            for kind in ("pid", "mnt"):
                with self.subTest(pid=pid, namespace=kind):
                    self.assertNotEqual(namespace(pid, kind), namespace(self.program.pid, kind))

    def test_a_page_that_asks_before_it_is_left_lets_the_user_go(self):
        self.click_row(PING)  # the user has used the page: it may ask
        self.portal.wait_for_note("ping")
        self.click_row(LEAVE)
        self.assertEqual(self.portal.wait_for_note("second"), {"second": "shown"})


class RefusedRedirects(HostilePage):
    page = button_page(REDIRECT_ROWS, REDIRECT_SCRIPT)

    def test_a_link_sent_to_a_refused_address_leaves_the_portal_working(self):
        self.expect_portal_working("before")
        for row, name in enumerate(REFUSED_TARGETS, start=1):
            with self.subTest(name):
                self.click_row(row)
                self.portal.wait_for_request(f"/redirect/{name}")
                self.expect_portal_working(f"after-{name}")
        self.assertEqual(self.desktop.opened(), [])
        self.assertEqual(x11.windows(pid=self.program.pid), [self.window])


class ScriptedRedirect(HostilePage):
    page = button_page(REDIRECT_ROWS, SCRIPTED_REDIRECT)

    def test_a_script_sending_the_page_to_a_refused_address_leaves_the_portal_working(self):
        self.portal.wait_for_request("/redirect/data")
        self.expect_portal_working("after-scripted-redirect")


if __name__ == "__main__":
    unittest.main()
