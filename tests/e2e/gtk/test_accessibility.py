"""What a screen reader (through the accessibility bus, as Orca reads it) and a
keyboard-only user reach: the title bar's buttons with names and an action,
the launch button's action, the location dialog's named field, F6 / Tab /
Enter to the launch button, the focus ring, and the keyboard back on the
launch button after the dialog and the box. Under openbox, whose Alt+F4 is
the dialog's close box."""

import unittest

from e2e import wait, x11
from e2e.atspi import AccessibilitySession
from e2e.x11 import Rect
from e2e.varnelo import (APPLICATION_TITLE, CLOSE_BUTTON, LAUNCH_BUTTON, LOCATION_DIALOG_TITLE,
                         MINIMIZE_BUTTON, VarneloTestCase)

LAUNCH, MINIMIZE, CLOSE = "启动交易软件", "最小化", "关闭"
RING = (255, 255, 255)  # the focus ring, 2 px, one pixel inside the button's edge


def by_name(tree, role, name):
    return next((n for n in tree if n["role"] == role and n["name"] == name), None)


class Accessibility(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.bus = AccessibilitySession(self.user.environment())
        self.addCleanup(self.bus.stop)
        self.portal = self.start_portal()
        self.portal.hold_page()  # the page loads when a test lets it
        env = self.bus.program_environment(self.user.environment())
        self.program, self.window = self.start_varnelo(env=env)
        self.pid = self.program.pid

    def focused_name(self):
        return [name for role, name in self.bus.focused(self.pid) if role == "push button"]

    def wait_focused(self, name):
        wait.until(lambda: self.focused_name() == [name], 20, f"{name} to have the focus")

    def close_dialog_and_box(self, tab_to_browse=False):
        dialog = x11.wait_for_window(LOCATION_DIALOG_TITLE, self.program.pid)
        tree = self.bus.wait_for(
            self.pid, lambda t: by_name(t, "text", "交易软件所在位置"), 30,
            "the dialog's field in the tree")
        self.assertIn(["labelled-by", ["交易软件所在位置"]], tree["relations"])
        x11.focus(dialog)
        wait.until(lambda: x11.has_focus(dialog), 10, "the dialog to take the keyboard")
        if tab_to_browse:
            x11.key("Tab")
            wait.until(lambda: ("push button", "浏览...") in self.bus.focused(self.pid), 20,
                       "浏览... to have the focus")
            self.screenshot("browse-focus-ring")
        x11.key("alt+F4")
        wait.until(lambda: not x11.is_viewable(dialog), 10, "the dialog to close")
        box = x11.wait_for_window(APPLICATION_TITLE, self.program.pid)
        self.assertEqual(self.next_box(self.program), (APPLICATION_TITLE, "没有交易软件被找到。"))
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")

    def test_the_buttons_are_in_the_tree_and_the_launch_action_opens_the_dialog(self):
        area = x11.geometry(self.window)
        tree = self.bus.wait_for(self.pid, lambda t: by_name(t, "push button", LAUNCH) and t, 60,
                                 "the title bar's buttons in the tree")
        loading = by_name(tree, "progress bar", "正在加载")
        self.assertIsNotNone(loading, "no busy indicator while the page loads")
        self.assertIn("busy", loading["states"])
        for name, rect in ((LAUNCH, LAUNCH_BUTTON), (MINIMIZE, MINIMIZE_BUTTON),
                           (CLOSE, CLOSE_BUTTON)):
            button = by_name(tree, "push button", name)
            self.assertIsNotNone(button, name)
            self.assertEqual(button["actions"], ["click"], name)
            self.assertIn("focusable", button["states"], name)
            self.assertEqual(button["extents"],
                             [area.x + rect.x, area.y + rect.y, rect.width, rect.height], name)
        frame = next(n for n in tree if n["role"] == "frame")
        self.assertEqual(frame["name"], "Form1")
        self.assertIn("交易软件", frame["description"])  # what the program is

        self.portal.release_page()
        self.wait_for_page(self.window)
        self.bus.wait_for(self.pid, lambda t: not by_name(t, "progress bar", "正在加载"), 20,
                          "the busy indicator to leave the tree once the page shows")
        self.assertTrue(self.bus.act(self.pid, "push button", LAUNCH))
        self.close_dialog_and_box()

    def test_f6_tab_and_enter_start_the_launch_and_the_focus_comes_back(self):
        self.portal.release_page()
        self.wait_for_page(self.window)
        self.bus.wait_for(self.pid, lambda t: by_name(t, "push button", LAUNCH), 60,
                          "the launch button in the tree")
        x11.focus(self.window)
        wait.until(lambda: x11.has_focus(self.window), 10, "the window to take the keyboard")
        x11.key("F6")
        self.wait_focused(LAUNCH)
        x11.key("Tab")
        self.wait_focused(MINIMIZE)
        x11.key("shift+Tab")
        self.wait_focused(LAUNCH)

        area = x11.geometry(self.window)
        ring = LAUNCH_BUTTON.moved(area.x + 1, area.y + 1)

        def ring_drawn(shot):
            return all(shot.pixel(ring.x + dx, ring.y + dy) == RING
                       for dx in (0, 1, 50, 197) for dy in (0, 1))

        self.wait_for_screen(ring_drawn, "the focus ring round the launch button", "focus-ring")

        x11.key("Return")
        self.close_dialog_and_box(tab_to_browse=True)
        self.wait_focused(LAUNCH)
        wait.until(lambda: x11.has_focus(self.window), 10, "the window to have the keyboard again")
        self.wait_for_screen(ring_drawn, "the ring after the box", "focus-ring-after-box")

        # F6 again: the page has the keyboard, and the ring goes.
        x11.key("F6")
        wait.until(lambda: self.focused_name() == [], 20, "the buttons to lose the focus")
        self.wait_for_screen(lambda shot: not ring_drawn(shot), "the ring to go", "ring-gone")


class DialogColours(VarneloTestCase):
    def test_the_label_stays_readable_on_the_dialog_under_an_inverse_high_contrast_theme(self):
        self.start_portal()
        self.program, self.window = self.start_varnelo(
            env=self.user.environment(GTK_THEME="HighContrastInverse"))
        self.click_at(self.window, (LAUNCH_BUTTON.x + 100, LAUNCH_BUTTON.y + 17))
        dialog = x11.wait_for_window(LOCATION_DIALOG_TITLE, self.program.pid)
        area = x11.geometry(dialog)
        label = Rect(area.x + 32, area.y + 32, 96, 13)
        face = (area.x + 8, area.y + 8)  # bare dialog face, left of the label

        def strongest(shot):
            background = shot.pixel(*face)
            return max(contrast(shot.pixel(x, y), background)
                       for y in range(label.y, label.bottom) for x in range(label.x, label.right))

        shot = self.wait_for_screen(lambda s: strongest(s) > 1.5, "the label drawn", "label")
        self.assertGreaterEqual(strongest(shot), 4.5)


def contrast(a, b):
    def luminance(rgb):
        c = [v / 255 for v in rgb]
        c = [v / 12.92 if v <= 0.03928 else ((v + 0.055) / 1.055) ** 2.4 for v in c]
        return 0.2126 * c[0] + 0.7152 * c[1] + 0.0722 * c[2]

    la, lb = luminance(a), luminance(b)
    return (max(la, lb) + 0.05) / (min(la, lb) + 0.05)


if __name__ == "__main__":
    unittest.main()
