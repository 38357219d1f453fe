"""The browser's keys on the page, as the Windows control has them: F5 and
Ctrl+R reload, Escape stops a load, Alt+Left and Alt+Right go back and
forward, Ctrl+plus, Ctrl+minus, Ctrl+0 and Ctrl+wheel zoom the page and not
the window; none of them reaches the page as its own shortcut, Backspace
never goes back, and typing in the page's fields works as before."""

import unittest

from e2e import wait, x11
from e2e.portal import PAGE_COLOUR, Response
from e2e.varnelo import VarneloTestCase, in_window

# The page notes where it is, its layout width when it changes, the keys
# and wheel turns it sees and its field's text.
KEYS_PAGE = f"""<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<style>
  html, body {{ margin: 0; height: 100%; overflow: hidden; background: {PAGE_COLOUR}; }}
  input {{ position: absolute; left: 40px; top: 40px; width: 300px; height: 30px; }}
  a {{ position: absolute; left: 40px; top: 120px; width: 200px; height: 40px;
       background: #fff; }}
</style>
</head>
<body>
<input id="field"><a id="next">next</a>
<script>
  function note(fields) {{
    fetch("/note?" + new URLSearchParams(fields), {{cache: "no-store"}}).catch(() => {{}});
  }}
  document.getElementById("next").href = location.pathname === "/" ? "/second" : "/";
  let width = innerWidth;
  addEventListener("pageshow", () => note({{page: location.pathname, width}}));
  setInterval(() => {{
    if (innerWidth !== width) {{ width = innerWidth; note({{width}}); }}
  }}, 50);
  document.addEventListener("keydown", e => note({{key: e.key, ctrl: e.ctrlKey, alt: e.altKey}}),
                            true);
  document.addEventListener("wheel", e => note({{wheel: e.deltaY, ctrl: e.ctrlKey}}), true);
  document.getElementById("field").addEventListener("input", e => note({{value: e.target.value}}));
</script>
</body>
</html>
""".encode()

SECOND = Response(headers=[("Content-Type", "text/html; charset=utf-8")], body=KEYS_PAGE)
FIELD = (60, 55)  # in the page
LINK = (100, 140)
BACKGROUND = (600, 400)
MODIFIERS = {"Control", "Alt", "Shift"}


class PageKeys(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.portal = self.start_portal(page=KEYS_PAGE, routes={"/second": SECOND})
        self.program, self.window = self.start_varnelo()
        self.wait_for_page(self.window)
        self.wait_for_note("page", "/")
        self.click(BACKGROUND)  # the page takes the keyboard

    def click(self, point):
        self.click_at(self.window, in_window(point))

    def notes(self, name):
        return [n[name] for n in self.portal.notes() if name in n]

    def wait_for_note(self, name, value, count=1):
        wait.until(lambda: self.notes(name).count(value) >= count, 20,
                   f"the page's note {name}={value} ({count})")

    def keys_seen(self):
        return [n for n in self.portal.notes() if "key" in n and n["key"] not in MODIFIERS]

    def test_zoom_keys_and_the_ctrl_wheel_zoom_the_page_and_not_the_window(self):
        size = x11.geometry(self.window)
        self.wait_for_note("width", "980")
        # The zoom level after each key; the page's CSS width is 980 / level.
        steps = [("ctrl+plus", 1.1), ("ctrl+minus", 1.0), ("ctrl+minus", 0.9), ("ctrl+0", 1.0),
                 ("ctrl+KP_Add", 1.1), ("ctrl+equal", 1.25), ("ctrl+KP_Subtract", 1.1),
                 ("ctrl+0", 1.0)]
        for keys, level in steps:
            width = str(int(980 / level))
            with self.subTest(keys):
                before = len(self.notes("width"))
                x11.key(keys)
                wait.until(lambda: len(self.notes("width")) > before, 20, f"a new width after {keys}")
                self.assertEqual(self.notes("width")[-1], width)
        # Ctrl and the wheel: up enlarges, down makes smaller again.
        x, y = self.on_screen(self.window, in_window(BACKGROUND))
        for button, width in ((4, str(int(980 / 1.1))), (5, "980")):
            with self.subTest(wheel=button):
                before = len(self.notes("width"))
                x11.xdotool("mousemove", str(x), str(y), "keydown", "ctrl", "click", str(button),
                            "keyup", "ctrl")
                wait.until(lambda: len(self.notes("width")) > before, 20, "a new width")
                self.assertEqual(self.notes("width")[-1], width)
        self.assertEqual(x11.geometry(self.window), size)
        # None of it reached the page: a plain key after them is the first it saw.
        x11.key("a")
        wait.until(self.keys_seen, 20, "the page to see a key")
        self.assertEqual([n["key"] for n in self.keys_seen()], ["a"])
        # (Ctrl and Shift alone reach it, as they do on Windows.)
        self.assertEqual([n for n in self.portal.notes()
                          if n.get("ctrl") == "true" and n.get("key") not in MODIFIERS], [])

    def test_f5_and_ctrl_r_each_reload_the_page_once(self):
        for count, keys in ((2, "F5"), (3, "ctrl+r")):
            with self.subTest(keys):
                x11.key(keys)
                self.wait_for_note("page", "/", count)
                self.assertTrue(wait.holds_for(
                    lambda: len(self.portal.requests_for("/")) == count, 1), "more than one load")
        self.assertEqual(self.keys_seen(), [])

    def test_alt_left_and_right_go_back_and_forward_and_backspace_never_goes_back(self):
        self.click(LINK)
        self.wait_for_note("page", "/second")
        self.click(BACKGROUND)
        x11.key("BackSpace")
        self.assertTrue(wait.holds_for(lambda: self.notes("page") == ["/", "/second"], 2),
                        "Backspace went back")

        # Typing in a field, Backspace included, works and stays on the page.
        self.click(FIELD)
        x11.type_text("abc")
        x11.key("BackSpace")
        self.wait_for_note("value", "ab")
        self.assertEqual(self.notes("page"), ["/", "/second"])

        self.click(BACKGROUND)
        x11.key("alt+Left")
        self.wait_for_note("page", "/", 2)
        x11.key("alt+Right")
        self.wait_for_note("page", "/second", 2)
        self.assertEqual(self.notes("page"), ["/", "/second", "/", "/second"])
        self.assertEqual([n for n in self.keys_seen() if n["key"] in ("ArrowLeft", "ArrowRight")],
                         [])

    def test_escape_stops_a_load(self):
        self.click(LINK)
        self.wait_for_note("page", "/second")
        self.portal.hold_page()  # the way back to "/" waits for an answer
        self.click(LINK)
        wait.until(lambda: len(self.portal.requests_for("/")) == 2, 20, "the request for /")
        x11.key("Escape")
        self.assertTrue(wait.holds_for(lambda: not self.keys_seen(), 0.5))
        self.portal.release_page()
        self.assertTrue(wait.holds_for(lambda: self.notes("page") == ["/", "/second"], 3),
                        "the stopped load went on")


if __name__ == "__main__":
    unittest.main()
