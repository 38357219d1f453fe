"""The portal page in the main window: the loading state, the page under the
title bar with the frame colour around it, and the right mouse button kept
away from the page."""

import unittest

from e2e import processes, wait, wakeups, x11
from e2e.portal import REPORTING_PAGE
from e2e.varnelo import (ANIMATION, FRAME, PAGE, PAGE_FILL, TITLE_BAR, WHITE, WINDOW,
                         VarneloTestCase)
from e2e.x11 import Rect

SCREEN = Rect(0, 0, 1280, 1024)  # scripts/with-display's screen
CHECK_SECONDS = 20  # WebKitGTK's first check of an unseen page's process

# A page that asks for the engine's own dialog boxes as it loads, then says
# it got past them.
DIALOG_PAGE = REPORTING_PAGE.replace(b"</body>", """<script>
  alert("提示");
  confirm("确定吗？");
  prompt("请输入");
  fetch("/past-the-dialogs");
</script>
</body>""".encode())


class PortalPage(VarneloTestCase):
    def test_loads_on_white_with_the_animation_turning_then_shows_the_page_framed(self):
        portal = self.start_portal()
        portal.hold_page()
        program, window = self.start_varnelo()
        portal.wait_for_request("/")
        area = x11.geometry(window)
        self.assertEqual((area.width, area.height), (WINDOW.width, WINDOW.height))
        self.assertEqual((area.x, area.y), ((SCREEN.width - area.width) // 2,
                                            (SCREEN.height - area.height) // 2), "not centred")
        body = Rect(area.x, area.y + TITLE_BAR.height, area.width,
                    area.height - TITLE_BAR.height)
        animation = ANIMATION.moved(area.x, area.y)

        # Loading: white below the title bar but for the animation, in the middle.
        def painted(shot):
            return shot.pixel(body.x + 1, body.y + 1) == WHITE and shot.bounds_of_not(
                WHITE, animation)

        loading = self.wait_for_screen(painted, "the window to be painted", "loading")
        self.assertEqual(loading.pixels_not(WHITE, body, outside=animation), [])
        self.expect_animation_turning(loading, window)

        # The page comes; one-pixel lines of the frame colour show left, right
        # and bottom, and the title bar stays as it was.
        portal.release_page()
        shown = self.wait_for_page(window)
        left = Rect(area.x, area.y + PAGE.y, 1, area.height - PAGE.y)
        right = Rect(area.right - 1, area.y, 1, area.height)
        bottom = Rect(area.x, area.bottom - 1, area.width, 1)
        for name, line in (("left", left), ("right", right), ("bottom", bottom)):
            self.assertEqual(shown.pixels_not(FRAME, line), [], f"{name} edge")
        page = PAGE.moved(area.x, area.y)
        for name, line in (("left", Rect(page.x, page.y, 1, page.height)),
                           ("right", Rect(page.right - 1, page.y, 1, page.height)),
                           ("top", Rect(page.x, page.y, page.width, 1)),
                           ("bottom", Rect(page.x, page.bottom - 1, page.width, 1))):
            self.assertEqual(shown.pixels_not(PAGE_FILL, line), [], f"page's {name} edge")
        title_bar = Rect(area.x, area.y, area.width - 1, TITLE_BAR.height)
        self.assertIsNone(shown.difference(loading, title_bar))
        self.assertTrue(program.running())

    def test_once_the_page_is_shown_the_program_rests(self):
        # The page lies over the loading animation, which turns no more: the
        # program's main thread sleeps until something happens (it woke some
        # 41 times a second for the animation's frames before).
        self.start_portal()
        program, window = self.start_varnelo()
        self.wait_for_page(window)
        wakeups.wait_until_resting(program.pid, most_per_second=3, span=3, timeout=30,
                                   what="the program to rest with the page shown")

        # ... and stays asleep past the 20 s after which the engine checks
        # whether the process of a page nobody sees still answers: the page is
        # seen, so there is no check (one wakes the program at least twice:
        # its timer and the answer).
        [page_process] = processes.named(processes.descendants(program.pid), "WebKitWebProcess")
        before = wakeups.switches(program.pid)
        wait.until(lambda: processes.seconds_running(page_process) > CHECK_SECONDS + 3, 60,
                   "the time of the engine's check to pass")
        self.assertLessEqual(wakeups.switches(program.pid) - before, 1)
        self.assertTrue(program.running())

    def test_an_unreachable_portal_still_ends_the_loading_state(self):
        # Nothing listens on the portal's port: the program's own error page shows.
        program, window = self.start_varnelo()
        area = x11.geometry(window)
        corner = (area.x, area.bottom - 1)
        self.wait_for_screen(lambda shot: shot.pixel(*corner) == FRAME,
                             "the frame colour that comes with a completed document", "error-page")
        self.assertTrue(program.running())

    def test_the_engine_shows_no_dialog_boxes_of_its_own(self):
        portal = self.start_portal(page=DIALOG_PAGE)
        windows_before = x11.mapped_top_level_windows()
        program, window = self.start_varnelo()
        portal.wait_for_request("/past-the-dialogs")
        self.wait_for_page(window)
        self.assertEqual(x11.mapped_top_level_windows() - windows_before, {window})

    def test_right_clicks_never_reach_the_page_and_open_no_menu(self):
        portal = self.start_portal()
        program, window = self.start_varnelo()
        before = self.wait_for_page(window)
        windows_before = x11.mapped_top_level_windows()
        point = (600, 500)

        # Three quick presses, as a hurried user makes them: a click, then a
        # double-click within the double-click time of the first.
        self.click_at(window, point, "right")
        self.click_at(window, point, "right", repeat=2)
        self.click_at(window, point, "left")  # reported after anything the right ones caused

        seen = portal.wait_for_event("click", 0)
        self.assertEqual([e for e in seen if e["button"] != "0"], [])
        self.assertEqual([e["type"] for e in seen], ["mousedown", "mouseup", "click"])
        self.assertTrue(wait.holds_for(lambda: x11.mapped_top_level_windows() == windows_before,
                                       0.5), "a menu opened")
        area = x11.geometry(window)
        self.assertIsNone(self.screenshot("after-clicks").difference(before, area))

    def test_the_menu_key_opens_no_menu(self):
        portal = self.start_portal()
        program, window = self.start_varnelo()
        self.wait_for_page(window)
        self.click_at(window, (600, 500))  # the page takes the keyboard
        portal.wait_for_event("click", 0)
        windows_before = x11.mapped_top_level_windows()

        x11.key("Menu")
        x11.key("shift+F10")
        # The keys reach the page (its context-menu event), the menu does not open.
        portal.wait_for_event("contextmenu", 2, count=2)
        self.assertTrue(wait.holds_for(lambda: x11.mapped_top_level_windows() == windows_before,
                                       0.5), "a menu opened")
        self.screenshot("after-menu-keys")


if __name__ == "__main__":
    unittest.main()
