"""The program on a Wayland desktop (Weston, where it is installed). Headless:
it starts, asks for its portal and shows the page, and a second copy shows
its box. Nested in the test's X display, where the mouse reaches it: the
location dialog and the message box name the main window as their parent,
so that the compositor keeps them over it.

What the program says to the compositor is read from its own record of the
conversation (WAYLAND_DEBUG=client): the windows it makes, their titles and
their parents."""

import re
import shutil
import unittest
from pathlib import Path

from e2e import wait, x11
from e2e.varnelo import (APPLICATION_TITLE, LAUNCH_BUTTON, LOCATION_DIALOG_TITLE,
                         MAIN_WINDOW_TITLE, VarneloTestCase, centre)

WESTON = shutil.which("weston")

_REQUEST = re.compile(r"-> xdg_toplevel@(\d+)\.set_(title|parent)\((.*)\)$", re.M)


def toplevels(log):
    """The top-level windows a program asked for, in order, as
    {"id", "title", "parent"} (parent: the id of another one, or None)."""
    found = {}
    for match in _REQUEST.finditer(log):
        number, request, argument = match.groups()
        window = found.setdefault(number, {"id": number, "title": None, "parent": None})
        if request == "title":
            window["title"] = argument.strip('"')
        else:
            parent = re.fullmatch(r"xdg_toplevel@(\d+)", argument)
            window["parent"] = parent.group(1) if parent else None
    return list(found.values())


@unittest.skipUnless(WESTON, "needs Weston (scripts/setup installs it)")
class OnWayland(VarneloTestCase):
    def start_weston(self, *options):
        """Starts a compositor for this test's user; returns its socket's name."""
        socket = "varnelo-test"
        self.weston = weston = self.start([WESTON, f"--socket={socket}", "--idle-time=0", "--no-config",
                             *options], self.user.environment(), label="weston")
        wait.until(lambda: (self.user.runtime / socket).exists() or not weston.running(), 20,
                   "Weston's socket")
        self.assertTrue(weston.running(), "Weston did not start: see its log")
        return socket

    def start_on_wayland(self, socket, label="varnelo"):
        env = self.user.environment(GDK_BACKEND="wayland", WAYLAND_DISPLAY=socket,
                                    WAYLAND_DEBUG="client", DISPLAY=None)
        return self.start(env=env, label=label)

    @staticmethod
    def log(program):
        return Path(program.log_path).read_text(errors="replace")

    def wait_for_toplevel(self, program, title, timeout=30):
        return wait.until(lambda: next((w for w in toplevels(self.log(program))
                                        if w["title"] == title), None), timeout,
                          f"a window titled {title!r} of process {program.pid}")

    def test_headless_it_shows_the_portal_and_a_second_copy_its_box(self):
        socket = self.start_weston("--backend=headless-backend.so", "--use-pixman",
                                   "--width=1280", "--height=1024")
        portal = self.start_portal()
        first = self.start_on_wayland(socket, "first")
        main = self.wait_for_toplevel(first, MAIN_WINDOW_TITLE)
        self.assertIsNone(main["parent"])
        portal.wait_for_request("/")
        portal.wait_for_request("/loaded")

        second = self.start_on_wayland(socket, "second")
        box = self.wait_for_toplevel(second, APPLICATION_TITLE)
        self.assertIsNone(box["parent"], "the second copy has no window of its own to stand over")
        self.assertEqual([w["title"] for w in toplevels(self.log(second))], [APPLICATION_TITLE])
        # The box waits for the user; the first copy carries on.
        self.assertTrue(second.running())
        self.assertTrue(first.running())
        self.assertEqual(len(portal.requests_for("/")), 1)

    def test_nested_the_dialog_and_the_box_stand_over_the_main_window(self):
        # Weston in a window of the test's display, its screen the main
        # window's size: the kiosk shell shows a window without a parent over
        # the whole screen, one with a parent centred over it.
        socket = self.start_weston("--backend=x11-backend.so", "--use-pixman", "--width=982",
                                   "--height=699", "--shell=kiosk-shell.so")
        # Its screen is an X window, which it names in its log.
        output = wait.until(lambda: re.search(r"x11 output \d+x\d+, window id (\d+)",
                                              self.log(self.weston)), 20, "Weston's X window")
        output = int(output.group(1))
        wait.until(lambda: x11.is_viewable(output), 20, "Weston's X window on the screen")
        self.portal = self.start_portal()
        program = self.start_on_wayland(socket)
        main = self.wait_for_toplevel(program, MAIN_WINDOW_TITLE)
        self.portal.wait_for_request("/loaded")
        self.screenshot("main-window")

        # Nothing found: the location dialog, then its box.
        area = x11.geometry(output)
        x11.click(area.x + centre(LAUNCH_BUTTON)[0], area.y + centre(LAUNCH_BUTTON)[1])
        dialog = self.wait_for_toplevel(program, LOCATION_DIALOG_TITLE)
        self.assertEqual(dialog["parent"], main["id"], "the location dialog's parent")
        self.screenshot("location-dialog")
        x11.key("alt+F4")  # closed empty
        box = wait.until(lambda: next((w for w in toplevels(self.log(program))[2:]
                                       if w["title"] == APPLICATION_TITLE), None), 30,
                         "the box saying no client was found")
        self.assertEqual(box["parent"], main["id"], "the box's parent")
        self.screenshot("message-box")


if __name__ == "__main__":
    unittest.main()
