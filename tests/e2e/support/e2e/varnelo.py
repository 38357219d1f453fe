"""What the tests know of the program's windows, the same on every face: the
main window's layout in window coordinates, its colours and texts, and the
steps every test repeats (start it, find its window, wait for its page)."""

import time
from pathlib import Path

from . import wait, x11
from .case import DesktopTestCase
from .portal import PAGE_COLOUR
from .screen import colour
from .x11 import Rect

MAIN_WINDOW_TITLE = "Form1"
APPLICATION_TITLE = "Varnelo"  # caption of the program's message boxes
LOCATION_DIALOG_TITLE = "选择交易软件"

WINDOW = Rect(0, 0, 982, 699)
TITLE_BAR = Rect(0, 0, 982, 35)
STRIP_POINT = (500, 10)  # on the title bar's background strip: drags
LAUNCH_BUTTON = Rect(698, 0, 200, 35)
MINIMIZE_BUTTON = Rect(904, 0, 35, 35)
CLOSE_BUTTON = Rect(946, 0, 35, 35)
ANIMATION = Rect(381, 330, 220, 38)  # centred in the window
PAGE = Rect(1, 35, 980, 663)  # where the page shows once it has loaded
# Where the page's own pixel (0, 0) lies in the window: its top left corner.
PAGE_ORIGIN = (PAGE.x, PAGE.y)

# A second press within this many milliseconds of the first is a double-click
# (Windows' default, which the program follows on every face).
DOUBLE_CLICK_TIME = 500

WHITE = (255, 255, 255)
FRAME = colour("#663300")  # the window's colour around the page
PAGE_FILL = colour(PAGE_COLOUR)


def centre(rect):
    return rect.x + rect.width // 2, rect.y + rect.height // 2


def in_window(page_point):
    """A point of the page (its own pixels) in window coordinates."""
    return PAGE_ORIGIN[0] + page_point[0], PAGE_ORIGIN[1] + page_point[1]


class VarneloTestCase(DesktopTestCase):
    def setUp(self):
        super().setUp()
        self._boxes_taken = {}  # pid: how many of its boxes the test has looked at
        self._last_click = {}  # button: when its last click_at ended (time.monotonic)

    def next_box(self, program, timeout=10):
        """The next box `program` showed that this test has not looked at yet,
        as (caption, text); waits for it to be shown."""
        taken = self._boxes_taken.get(program.pid, 0)

        def shown():
            boxes = [box for box in self.user.shown_boxes() if box["pid"] == program.pid]
            return boxes[taken] if len(boxes) > taken else None

        box = wait.until(shown, timeout, f"process {program.pid} to show a box")
        self._boxes_taken[program.pid] = taken + 1
        return box["caption"], box["text"]

    def expect_no_box(self, program):
        """`program` showed no box beyond those the test has looked at."""
        boxes = [box for box in self.user.shown_boxes() if box["pid"] == program.pid]
        self.assertEqual(boxes[self._boxes_taken.get(program.pid, 0):], [],
                         f"boxes of process {program.pid}")

    def start_varnelo(self, env=None, argv=None):
        """Starts a copy; returns it with its main window, once that is mapped."""
        program = self.start(argv, env)
        return program, self.main_window(program)

    def main_window(self, program, timeout=30):
        return x11.wait_for_window(MAIN_WINDOW_TITLE, program.pid, timeout)

    @staticmethod
    def on_screen(window, point):
        """A point of the window (window coordinates) on the screen."""
        area = x11.geometry(window)
        return area.x + point[0], area.y + point[1]

    def wait_for_page(self, window, timeout=30):
        """Waits until the page shows in its place under the title bar (its
        colour a few pixels inside each corner); returns that screenshot."""
        area = x11.geometry(window)
        inset = 4
        corners = [(PAGE.x + inset, PAGE.y + inset), (PAGE.right - 1 - inset, PAGE.y + inset),
                   (PAGE.x + inset, PAGE.bottom - 1 - inset),
                   (PAGE.right - 1 - inset, PAGE.bottom - 1 - inset)]

        def shown(shot):
            return all(shot.pixel(area.x + x, area.y + y) == PAGE_FILL for x, y in corners)

        return self.wait_for_screen(shown, "the page under the title bar", "page-shown", timeout)

    def start_copies_at_once(self, count, timeout):
        """Starts `count` copies together; once each shows its main window or
        a box, returns the copies, the main windows and the boxes (the last
        two as {pid: [window, ...]})."""
        copies = [self.start(label=f"copy-{n:02d}") for n in range(count)]

        def settled():
            windows = x11.windows_by_process(MAIN_WINDOW_TITLE)
            boxes = x11.windows_by_process(APPLICATION_TITLE)
            shown = sum(map(len, windows.values())) + sum(map(len, boxes.values()))
            return (windows, boxes) if shown >= count else None

        windows, boxes = wait.until(settled, timeout, "every copy to show a window or a box")
        self.screenshot(f"{count}-copies")
        return copies, windows, boxes

    def expect_animation_turning(self, loading, window):
        """In the screenshot `loading` of the loading window, the animation is
        drawn centred in its place, and it turns: a later screenshot differs,
        and only inside the animation."""
        area = x11.geometry(window)
        animation = ANIMATION.moved(area.x, area.y)
        drawn = loading.bounds_of_not(WHITE, animation)
        self.assertIsNotNone(drawn, "no animation drawn")
        self.assertLessEqual(abs(centre(drawn)[0] - centre(animation)[0]), 1, "off centre")
        self.assertLessEqual(abs(centre(drawn)[1] - centre(animation)[1]), 1, "off centre")
        turned = self.wait_for_screen(lambda shot: shot.difference(loading, area),
                                      "the animation to move", "loading-later", timeout=5)
        changed = turned.difference(loading, area)
        self.assertTrue(animation.contains(changed), f"{changed} lies outside {animation}")

    def click_at(self, window, point, button="left", repeat=1, delay=60):
        """Clicks as a user does: a click that follows the last one of the
        same button waits out the double-click time (measured from that
        click's end), so that it counts as a click of its own; a double-click
        is asked for with repeat=2."""
        last = self._last_click.get(button)
        if last is not None:
            time.sleep(max(0.0, last + DOUBLE_CLICK_TIME / 1000 + 0.05 - time.monotonic()))
        x11.click(*self.on_screen(window, point), button=button, repeat=repeat, delay=delay)
        self._last_click[button] = time.monotonic()

    def expect_client_starts(self, folder, count, timeout=10, settle=1):
        """The client stand-in, which leaves a file in `folder` each time it
        starts, comes to have started `count` times, and no more starts follow
        within `settle` seconds."""
        def started():
            return len(list(Path(folder).iterdir()))

        wait.until(lambda: started() >= count, timeout, f"the client to start {count} times")
        self.assertTrue(wait.holds_for(lambda: started() == count, settle),
                        f"the client started {started()} times, not {count}")
