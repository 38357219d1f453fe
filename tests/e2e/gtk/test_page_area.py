"""The page's whole visible area: a page taller than the window shows all four
of its corners in the panel under the title bar, and its scrollbar shows at
the page's right edge, where the mouse can drag it."""

import unittest

from e2e import wait, x11
from e2e.portal import PAGE_COLOUR
from e2e.screen import colour
from e2e.varnelo import PAGE, PAGE_FILL, VarneloTestCase
from e2e.x11 import Rect

MARK = 3  # pixels a side: inside the corners that wait_for_page() looks at
MARKS = {"top-left": "#ff0000", "top-right": "#00c000", "bottom-left": "#ffff00",
         "bottom-right": "#ff00ff"}

# A page five times the window's height; a square of its own colour stays in
# each corner of the page's visible area. It says how large that area is, and
# where it has been scrolled to.
TALL_PAGE = f"""<!doctype html>
<html lang="zh-CN">
<head>
<meta charset="utf-8">
<title>长页面</title>
<style>
  html, body {{ margin: 0; background: {PAGE_COLOUR}; }}
  body {{ height: 3500px; }}
  .mark {{ position: fixed; width: {MARK}px; height: {MARK}px; }}
</style>
</head>
<body>
<div class="mark" style="left: 0; top: 0; background: {MARKS['top-left']}"></div>
<div class="mark" style="right: 0; top: 0; background: {MARKS['top-right']}"></div>
<div class="mark" style="left: 0; bottom: 0; background: {MARKS['bottom-left']}"></div>
<div class="mark" style="right: 0; bottom: 0; background: {MARKS['bottom-right']}"></div>
<script>
  function note(fields) {{
    fetch("/note?" + new URLSearchParams(fields), {{cache: "no-store"}}).catch(() => {{}});
  }}
  window.addEventListener("load", () => note({{
    width: innerWidth, height: innerHeight,
    client_width: document.documentElement.clientWidth,
    client_height: document.documentElement.clientHeight}}));
  let reported = 0;
  window.addEventListener("scroll", () => {{
    if (scrollY != reported) {{
      reported = scrollY;
      note({{scrolled: scrollY}});
    }}
  }});
</script>
</body>
</html>
""".encode()


class PageArea(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.portal = self.start_portal(page=TALL_PAGE)
        self.program, self.window = self.start_varnelo()
        self.area = x11.geometry(self.window)
        self.shown = self.wait_for_page(self.window)
        self.size = self.portal.wait_for_note("width")

    def on_screen(self, rect):
        return rect.moved(self.area.x, self.area.y)

    def test_the_page_fills_the_panel_with_all_four_corners_in_sight(self):
        self.assertEqual((int(self.size["width"]), int(self.size["height"])),
                         (PAGE.width, PAGE.height), "the page's visible area")
        # Fixed squares keep right of the page's own scrollbar, when it
        # takes room of its own.
        client_right = PAGE.x + int(self.size["client_width"])
        client_bottom = PAGE.y + int(self.size["client_height"])
        places = {"top-left": (PAGE.x, PAGE.y),
                  "top-right": (client_right - MARK, PAGE.y),
                  "bottom-left": (PAGE.x, client_bottom - MARK),
                  "bottom-right": (client_right - MARK, client_bottom - MARK)}
        # WebKitGTK's plain drawing blends the view's own top left pixel a
        # little with what lies under the view; that pixel is left out.
        engine_corner = self.on_screen(Rect(PAGE.x, PAGE.y, 1, 1))
        for name, (x, y) in places.items():
            with self.subTest(name):
                mark = self.on_screen(Rect(x, y, MARK, MARK))
                self.assertEqual(self.shown.pixels_not(colour(MARKS[name]), mark,
                                                       outside=engine_corner), [])
        # Nothing of the page lies outside the panel: the frame colour shows
        # round it as before.
        page = self.on_screen(PAGE)
        self.assertEqual(self.shown.pixels_not(
            colour("#663300"), Rect(page.x - 1, page.y, 1, page.height)), [])
        self.assertEqual(self.shown.pixels_not(
            colour("#663300"), Rect(page.right, page.y, 1, page.height + 1)), [])
        self.assertEqual(self.shown.pixels_not(
            colour("#663300"), Rect(page.x - 1, page.bottom, page.width + 2, 1)), [])

    def test_the_scrollbar_shows_at_the_right_edge_and_drags_the_page(self):
        page = self.on_screen(PAGE)
        # The strip down the right edge, between the corner squares.
        strip = Rect(page.right - 16, page.y + MARK, 16, page.height - 2 * MARK)
        # The pointer over the page's right edge brings its scrollbar up: the
        # overlay's thin indicator first, then, once it has grown under the
        # pointer, the whole bar.
        x11.move_mouse(page.right - 4, page.y + page.height // 2)

        def whole_bar(shot):
            bar = shot.bounds_of_not(PAGE_FILL, strip)
            return bar is not None and bar.height > page.height * 9 // 10

        try:
            hovered = self.wait_for_screen(whole_bar, "the scrollbar at the page's right edge",
                                           "scrollbar")
        except wait.WaitTimeout:
            hovered = self.screenshot("scrollbar-not-whole")
        bar = hovered.bounds_of_not(PAGE_FILL, strip)
        self.assertIsNotNone(bar, "no scrollbar at the page's right edge")
        # (WebKit keeps its overlay scrollbar a few pixels off the edge.)
        self.assertGreaterEqual(bar.right, page.right - 6, f"{bar} is not at the right edge")
        self.assertGreater(bar.height, page.height * 9 // 10, f"{bar} is not the page's height")
        # Left of it, between the corner squares, only the page shows.
        left_of_bar = Rect(page.x, page.y + MARK, bar.x - page.x, page.height - 2 * MARK)
        self.assertIsNone(hovered.bounds_of_not(PAGE_FILL, left_of_bar))

        # The thumb starts at the top; dragging it down scrolls the page.
        grip = (page.right - 4, page.y + 20)
        x11.press(*grip)
        for step in range(1, 11):
            x11.move_mouse(grip[0], grip[1] + 20 * step)
        x11.release()
        scrolled = self.portal.wait_for_note("scrolled")
        self.assertGreater(int(scrolled["scrolled"]), 0)
        self.screenshot("dragged")


if __name__ == "__main__":
    unittest.main()
