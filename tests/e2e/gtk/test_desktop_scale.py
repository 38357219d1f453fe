"""The window on desktops with larger text and with high-resolution screens:
the form is laid out as at 96 pixels per inch whatever the desktop's text
size, the page's text follows that size, and a desktop scale factor of 2
enlarges the whole window, each of its pixels a sharp 2 × 2 block."""

import unittest

from e2e import wait, x11
from e2e.portal import PAGE_COLOUR
from e2e.varnelo import (ANIMATION, FRAME, PAGE, PAGE_FILL, TITLE_BAR, WHITE, WINDOW,
                         VarneloTestCase)
from e2e.x11 import Rect

SCREEN = Rect(0, 0, 2560, 1600)  # the module's display (CMakeLists.txt)

# A page of one colour that says how large it is laid out and drawn.
MEASURED_PAGE = f"""<!doctype html>
<html>
<head><meta charset="utf-8">
<style>html, body {{ margin: 0; height: 100%; background: {PAGE_COLOUR}; }}</style>
</head>
<body>
<script>
  window.addEventListener("load", () => fetch("/note?" + new URLSearchParams({{
    width: innerWidth, height: innerHeight, ratio: devicePixelRatio}}), {{cache: "no-store"}}));
</script>
</body>
</html>
""".encode()


def set_font_resolution(dpi):
    """The desktop's text size, as X resources carry it (Xft.dpi); None for
    the default."""
    x11.set_resources(None if dpi is None else f"Xft.dpi:\t{dpi}\n")


def scaled(rect, factor):
    return Rect(rect.x * factor, rect.y * factor, rect.width * factor, rect.height * factor)


class DesktopScale(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.addCleanup(set_font_resolution, None)
        self.portal = self.start_portal(page=MEASURED_PAGE)

    def show_page(self, label, env=None):
        """Starts a copy and waits for its page; returns the copy, its
        window's place, the screenshot with the page shown and the page's
        note of its size."""
        notes_before = len(self.portal.notes())
        program, window = self.start_varnelo(env)
        area = x11.geometry(window)
        inset = 4
        page = PAGE.moved(area.x, area.y)
        corners = [(page.x + inset, page.y + inset), (page.right - 1 - inset, page.y + inset),
                   (page.x + inset, page.bottom - 1 - inset),
                   (page.right - 1 - inset, page.bottom - 1 - inset)]
        shown = self.wait_for_screen(
            lambda shot: all(shot.pixel(x, y) == PAGE_FILL for x, y in corners),
            "the page under the title bar", label)
        return program, area, shown, self.note_after(notes_before)

    def note_after(self, count):
        """The page's first note after the first `count` ones."""
        return wait.until(lambda: self.portal.notes()[count:], 30, "the page's size")[0]

    def test_larger_text_leaves_the_window_and_its_title_bar_as_at_96(self):
        program, plain_area, plain, _ = self.show_page("page-at-96")
        program.stop()

        set_font_resolution(144)
        program, area, larger, note = self.show_page("page-at-144")
        self.assertEqual((area.width, area.height), (WINDOW.width, WINDOW.height))
        self.assertEqual((area.x, area.y), (plain_area.x, plain_area.y))
        self.assertIsNone(larger.difference(plain, TITLE_BAR.moved(area.x, area.y)),
                          "the title bar differs from the one at 96")
        # The page is laid out for text one and a half times as large.
        self.assertEqual(int(note["width"]), PAGE.width * 2 // 3)

    def test_scale_two_enlarges_every_pixel_of_the_window_to_a_sharp_block(self):
        program, plain_area, plain, _ = self.show_page("page-at-scale-1")
        program.stop()

        self.portal.hold_page()
        notes_before = len(self.portal.notes())
        program, window = self.start_varnelo(self.user.environment(GDK_SCALE=2))
        area = x11.geometry(window)
        self.assertEqual((area.width, area.height), (2 * WINDOW.width, 2 * WINDOW.height))
        self.assertTrue(SCREEN.contains(area), f"{area} is not wholly on the screen")

        # Loading: white right to the window's edges, but for the animation.
        body = Rect(area.x, area.y + 2 * TITLE_BAR.height, area.width,
                    area.height - 2 * TITLE_BAR.height)
        animation = scaled(ANIMATION, 2).moved(area.x, area.y)
        loading = self.wait_for_screen(
            lambda shot: shot.bounds_of_not(WHITE, animation) and
            shot.pixel(body.x + 2, body.y + 2) == WHITE, "the window to be painted", "loading")
        self.assertEqual(loading.pixels_not(WHITE, body, outside=animation), [])

        self.portal.release_page()
        page = scaled(PAGE, 2).moved(area.x, area.y)
        shown = self.wait_for_screen(
            lambda shot: shot.pixel(page.x + 8, page.bottom - 9) == PAGE_FILL and
            shot.pixel(page.right - 9, page.y + 8) == PAGE_FILL, "the page", "page-at-scale-2")
        note = self.note_after(notes_before)
        self.assertEqual((int(note["width"]), note["ratio"]), (PAGE.width, "2"),
                         "the page is laid out as at 1 and drawn at twice the resolution")

        # The frame's lines, two device pixels wide, in its colour to the edge.
        for name, line in (("left", Rect(area.x, page.y, 2, area.bottom - page.y)),
                           ("right", Rect(area.right - 2, area.y, 2, area.height)),
                           ("bottom", Rect(area.x, area.bottom - 2, area.width, 2))):
            self.assertEqual(shown.pixels_not(FRAME, line), [], f"{name} edge")

        # The title bar: every pixel of it at scale 1 a 2 × 2 block of its colour.
        for y in range(TITLE_BAR.height):
            row = plain.row(plain_area.y + y, plain_area.x, plain_area.x + TITLE_BAR.width)
            doubled = b"".join(row[i:i + 3] * 2 for i in range(0, len(row), 3))
            for device_y in (area.y + 2 * y, area.y + 2 * y + 1):
                self.assertEqual(shown.row(device_y, area.x, area.x + 2 * TITLE_BAR.width),
                                 doubled, f"title bar row {y} (device row {device_y - area.y})")


if __name__ == "__main__":
    unittest.main()
