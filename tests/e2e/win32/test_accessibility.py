"""What a screen reader and the keyboard reach of the main window under Wine.
A screen reader's view comes from an MSAA client in the prefix
(tests/fixtures/win32/msaa_client.cpp: oleacc's AccessibleObjectFromWindow,
AccessibleChildren, accDoDefaultAction, and the focus events through
SetWinEventHook), as NVDA reads a window and Narrator through its MSAA proxy.
The keys come through the X server, as a keyboard's do. Wine shows no page
(no HTML engine here), so the window stays loading: the animation is busy."""

import os
import queue
import subprocess
import threading
import unittest
from dataclasses import dataclass

from e2e import wait, x11
from e2e.screen import colour
from e2e.varnelo import (ANIMATION, APPLICATION_TITLE, CLOSE_BUTTON, LAUNCH_BUTTON,
                         LOCATION_DIALOG_TITLE, MAIN_WINDOW_TITLE, MINIMIZE_BUTTON)
from e2e.wine import WINE, WineTestCase
from e2e.x11 import Rect

LAUNCH, MINIMIZE, CLOSE, LOADING = "启动交易软件", "最小化", "关闭", "正在加载"
NOT_FOUND = "没有交易软件被找到。"

# MSAA's numbers (oleacc.h).
ROLE_PUSHBUTTON = 0x2B
ROLE_PROGRESSBAR = 0x30
ROLE_CLIENT = 0x0A
STATE_UNAVAILABLE = 0x1
STATE_FOCUSED = 0x4
STATE_BUSY = 0x800
STATE_FOCUSABLE = 0x100000

RING = colour("#ffffff")
RING_WIDTH = 2


@dataclass
class Node:
    """One object of the tree as the MSAA client printed it."""
    child: str  # "self", a child id, or "object" (a child window)
    role: int
    role_text: str
    state: int
    name: str
    description: str
    action: str
    location: Rect


def parse_tree(output):
    """The client area, its children and where the focus is."""
    nodes, focus = [], None
    for line in output.splitlines():
        fields = line.split("\t")
        if fields[0] == "focus":
            focus = fields[1]
            continue
        child, role, role_text, state, name, description, action, location = fields
        left, top, width, height = (int(n) for n in location.split(","))
        nodes.append(Node(child, int(role), role_text, int(state, 16), name, description, action,
                          Rect(left, top, width, height)))
    return nodes, focus


class EventListener:
    """The MSAA client listening to the window's events: the focus and state
    events, as (kind, child, name, state) tuples, in the order they came."""

    def __init__(self, test, seconds=300):
        self._errors = open(test.artifacts / "msaa-events.log", "wb")
        self._process = subprocess.Popen(
            [WINE, os.environ["VARNELO_MSAA_CLIENT"], MAIN_WINDOW_TITLE, "--events", str(seconds)],
            env=test.env, stdout=subprocess.PIPE, stderr=self._errors)
        test.addCleanup(self.stop)
        self._lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self.seen = []
        first = self._next(60)
        if first != "ready":
            raise AssertionError(f"the MSAA client did not start listening: {first!r}")

    def _read(self):
        for raw in self._process.stdout:
            self._lines.put(raw.decode("utf-8", errors="replace").rstrip("\r\n"))
        self._lines.put(None)

    def _next(self, timeout):
        try:
            return self._lines.get(timeout=timeout)
        except queue.Empty:
            return None

    def wait_for(self, kind, name, timeout=30):
        """Waits for an event of this kind about the child named `name`."""
        def arrived():
            while True:
                try:
                    line = self._lines.get_nowait()
                except queue.Empty:
                    return False
                if line is None:
                    raise AssertionError(f"the MSAA client ended; events seen: {self.seen}")
                fields = line.split("\t")
                if fields[0] != "event":
                    continue
                event = (fields[1], int(fields[2]), fields[3], int(fields[4], 16))
                self.seen.append(event)
                if event[0] == kind and event[2] == name:
                    return True

        wait.until(arrived, timeout, f"a {kind} event for {name} (seen: {self.seen})")

    def stop(self):
        if self._process.poll() is None:
            self._process.kill()
        self._process.wait(30)
        self._errors.close()


class Accessibility(WineTestCase):
    def setUp(self):
        super().setUp()
        self.start_portal()

    # ---- The program, the MSAA client and the screen --------------------------------

    def start_ready(self):
        """Starts the program; returns it and its main window once the window
        stays in its place and the animation turns (the message loop runs)."""
        program, window = self.start_varnelo()
        wait.until(lambda: self.settled(window), 10, "the main window to stay in its place")
        area = x11.geometry(window)
        first = self.screenshot("after-start")
        self.wait_for_screen(lambda shot: shot.difference(first, area),
                             "the animation to turn", "loading", timeout=10)
        return program, window

    @staticmethod
    def settled(window):
        where = x11.geometry(window)
        return wait.holds_for(lambda: x11.geometry(window) == where, 0.3)

    def msaa(self, *arguments, caption=MAIN_WINDOW_TITLE):
        done = subprocess.run([WINE, os.environ["VARNELO_MSAA_CLIENT"], caption, *arguments],
                              env=self.env, capture_output=True, timeout=60)
        stderr = done.stderr.decode("utf-8", errors="replace")
        self.assertEqual(done.returncode, 0,
                         f"msaa_client {' '.join(arguments)}: {stderr[-2000:]}")
        return done.stdout.decode("utf-8").replace("\r\n", "\n")

    def tree(self):
        return parse_tree(self.msaa())

    def children_named(self):
        nodes, _ = self.tree()
        return {node.name: node for node in nodes if node.child not in ("self", "object")}

    def focused_child_name(self):
        """The name of the picture with the focus; else where the focus is:
        "self", "object" (a window in the client area) or "none"."""
        nodes, focus = self.tree()
        named = {node.child: node.name for node in nodes if node.child.isdigit()}
        return named.get(focus, focus)

    def take_keyboard(self, window):
        x11.focus(window)
        wait.until(lambda: x11.has_focus(window), 10, "the main window to take the keyboard")

    def ring_around(self, shot, window, button):
        """True when the focus ring's colour runs along the whole top and
        bottom edge of the ring round the button (inset by one pixel)."""
        area = x11.geometry(window)
        left, right = area.x + button.x + 1, area.x + button.right - 1
        rows = [area.y + button.y + 1 + n for n in range(RING_WIDTH)]
        rows += [area.y + button.bottom - 2 - n for n in range(RING_WIDTH)]
        return all(shot.pixel(x, y) == RING for y in rows for x in range(left, right))

    def location_dialog_closed_to_the_not_found_box(self):
        dialog = x11.wait_for_window(LOCATION_DIALOG_TITLE, timeout=30)
        self.screenshot("dialog")
        x11.focus(dialog)
        wait.until(lambda: x11.focused_window() == dialog, 10, "the dialog to take the keyboard")
        x11.key("alt+F4")
        box = x11.wait_for_window(APPLICATION_TITLE, timeout=30)
        [shown] = self.boxes_captioned(APPLICATION_TITLE)
        self.assertIn(NOT_FOUND, shown.texts)
        return box

    # ---- A screen reader's view ------------------------------------------------------------

    def test_a_screen_reader_finds_the_title_bar_buttons_and_the_loading_animation(self):
        _, window = self.start_ready()
        nodes, _ = self.tree()
        area = x11.geometry(window)
        [client] = [node for node in nodes if node.child == "self"]
        self.assertEqual((client.role, client.name), (ROLE_CLIENT, MAIN_WINDOW_TITLE))
        self.assertTrue(client.description, "the window says what the program is")

        children = {node.name: node for node in nodes if node.child not in ("self", "object")}
        for name, place in ((LAUNCH, LAUNCH_BUTTON), (MINIMIZE, MINIMIZE_BUTTON),
                            (CLOSE, CLOSE_BUTTON)):
            with self.subTest(name):
                button = children.get(name)
                self.assertIsNotNone(button, f"no child named {name} in {nodes}")
                self.assertEqual(button.role, ROLE_PUSHBUTTON)
                self.assertTrue(button.action, "no default action")
                self.assertTrue(button.state & STATE_FOCUSABLE)
                self.assertEqual(button.location, place.moved(area.x, area.y))

        loading = children.get(LOADING)
        self.assertIsNotNone(loading, f"no busy indicator in {nodes}")
        self.assertEqual(loading.role, ROLE_PROGRESSBAR)
        self.assertTrue(loading.state & STATE_BUSY, "not busy while the page loads")
        self.assertEqual(loading.location, ANIMATION.moved(area.x, area.y))
        # Decoration and the window's own surface stay out of the tree; a
        # reader meets the buttons in key order, then the busy indicator.
        by_id = sorted((node for node in nodes if node.child.isdigit()), key=lambda n: int(n.child))
        self.assertEqual([node.name for node in by_id], [LAUNCH, MINIMIZE, CLOSE, LOADING])

    def test_the_launch_buttons_default_action_runs_the_launch_flow(self):
        program, _ = self.start_ready()
        self.assertEqual(self.msaa("--do", LAUNCH), "done\n")
        box = self.location_dialog_closed_to_the_not_found_box()
        self.screenshot("not-found")
        # Under the box the window takes no clicks, and the buttons say so.
        self.assertTrue(self.children_named()[LAUNCH].state & STATE_UNAVAILABLE)
        x11.focus(box)
        x11.key("Return")
        wait.until(lambda: not x11.windows(APPLICATION_TITLE), 30, "the box to close")
        self.assertFalse(self.children_named()[LAUNCH].state & STATE_UNAVAILABLE)
        self.assertTrue(program.running())

    def test_the_minimize_and_close_buttons_default_actions_minimize_and_close(self):
        program, window = self.start_ready()
        self.assertEqual(self.msaa("--do", MINIMIZE), "done\n")
        wait.until(lambda: x11.wm_state(window) == "Iconic", 30, "the window to be minimized")
        self.assertTrue(program.running())
        self.assertEqual(self.msaa("--do", CLOSE), "done\n")  # a minimized window still has it
        self.assertEqual(program.wait_exit(), 0)

    # ---- The keyboard ----------------------------------------------------------------

    def test_f6_tab_and_enter_start_the_launch_flow_and_the_focus_comes_back_after_the_box(self):
        program, window = self.start_ready()
        events = EventListener(self)
        self.take_keyboard(window)
        before = self.screenshot("page-has-the-keyboard")
        self.assertFalse(self.ring_around(before, window, LAUNCH_BUTTON), "a ring before F6")

        x11.key("F6")
        events.wait_for("focus", LAUNCH)
        self.assertEqual(self.focused_child_name(), LAUNCH)
        self.assertTrue(self.children_named()[LAUNCH].state & STATE_FOCUSED)
        self.wait_for_screen(lambda shot: self.ring_around(shot, window, LAUNCH_BUTTON),
                             "the focus ring round the launch button", "ring-on-launch")

        # Tab and the arrows move among the three, round the ends.
        for keys, name in ((["Tab"], MINIMIZE), (["Right"], CLOSE), (["Tab"], LAUNCH),
                           (["shift+Tab"], CLOSE), (["Left"], MINIMIZE),
                           (["shift+Tab"], LAUNCH)):
            x11.key(*keys)
            events.wait_for("focus", name)
        self.wait_for_screen(lambda shot: self.ring_around(shot, window, LAUNCH_BUTTON),
                             "the ring back on the launch button", "ring-back-on-launch")

        x11.key("Return")
        box = self.location_dialog_closed_to_the_not_found_box()
        x11.focus(box)
        x11.key("Return")
        wait.until(lambda: not x11.windows(APPLICATION_TITLE), 30, "the box to close")
        events.wait_for("focus", LAUNCH)
        self.assertEqual(self.focused_child_name(), LAUNCH, "the focus came back elsewhere")
        self.wait_for_screen(lambda shot: self.ring_around(shot, window, LAUNCH_BUTTON),
                             "the ring after the box", "ring-after-box")

        # F6 again: back to the page, the ring goes.
        x11.key("F6")
        try:
            wait.until(lambda: self.focused_child_name() == "object", 30,
                       "the focus to go to the page's window")
        except wait.WaitTimeout as error:
            raise AssertionError(f"{error}; the tree:\n{self.msaa()}") from None
        self.wait_for_screen(lambda shot: not self.ring_around(shot, window, LAUNCH_BUTTON),
                             "the ring to go", "page-has-the-keyboard-again")
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
