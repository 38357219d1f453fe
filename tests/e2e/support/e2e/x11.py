"""The X display under test, through the standard tools: xdotool finds windows
and plays the mouse and keyboard (XTEST, so toolkits see real input), xprop and
xwininfo tell a window's state and place."""

import re
import time
import subprocess
from dataclasses import dataclass

from . import wait


@dataclass(frozen=True)
class Rect:
    x: int
    y: int
    width: int
    height: int

    @property
    def right(self):
        return self.x + self.width

    @property
    def bottom(self):
        return self.y + self.height

    def contains(self, other):
        return (self.x <= other.x and self.y <= other.y and
                other.right <= self.right and other.bottom <= self.bottom)

    def moved(self, dx, dy):
        return Rect(self.x + dx, self.y + dy, self.width, self.height)


def _run(*argv, check=True):
    done = subprocess.run(argv, capture_output=True, text=True, timeout=20)
    if check and done.returncode != 0:
        raise RuntimeError(f"{' '.join(map(str, argv))} failed ({done.returncode}): "
                           f"{done.stderr.strip()}")
    return done


def xdotool(*args):
    return _run("xdotool", *map(str, args)).stdout


# ---- Finding windows -------------------------------------------------------

def windows(name=None, pid=None, visible=True):
    """Ids of the top-level windows whose title is exactly `name` and that
    belong to process `pid` (either may be None), mapped ones only unless
    visible is False."""
    args = ["search", "--all"]
    if visible:
        args.append("--onlyvisible")
    if pid is not None:
        args += ["--pid", str(pid)]
    args += ["--name", f"^{re.escape(name)}$" if name is not None else ""]
    done = _run("xdotool", *args, check=False)  # exits 1 when nothing matches
    return [int(line) for line in done.stdout.split()]


def windows_by_process(name):
    """The mapped top-level windows titled `name`, by the process they belong to."""
    found = {}
    for window in windows(name):
        if (pid := window_pid(window)) is not None:
            found.setdefault(pid, []).append(window)
    return found


def wait_for_window(name, pid=None, timeout=30):
    """The one mapped window titled `name` (of `pid`), once it is there."""
    found = wait.until(lambda: windows(name, pid), timeout,
                       f"a window titled {name!r}" + (f" of process {pid}" if pid else ""))
    if len(found) != 1:
        raise AssertionError(f"{len(found)} windows titled {name!r}: {found}")
    return found[0]


def geometry(window):
    """Where the window's own area lies on the screen."""
    info = _run("xwininfo", "-id", str(window)).stdout

    def field(label):
        return int(re.search(rf"{label}:\s+(-?\d+)", info).group(1))

    return Rect(field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))


def move_window(window, x, y):
    """Asks for the window to stand at (x, y) of the screen."""
    xdotool("windowmove", window, x, y)


def window_pid(window):
    """The process that owns the window (by _NET_WM_PID); None if unknown."""
    done = _run("xdotool", "getwindowpid", str(window), check=False)
    return int(done.stdout) if done.returncode == 0 and done.stdout.strip() else None


def is_viewable(window):
    """Mapped and shown; False too for a window that no longer exists."""
    return "IsViewable" in _run("xwininfo", "-id", str(window), check=False).stdout


def wm_state(window):
    """'Normal', 'Iconic' or 'Withdrawn' as the window manager set it; None
    without one."""
    done = _run("xprop", "-id", str(window), "WM_STATE", check=False)
    found = re.search(r"window state: (\w+)", done.stdout)
    return found.group(1) if found else None


def net_wm_state(window):
    """The EWMH state atoms of the window, e.g. {'_NET_WM_STATE_HIDDEN'}."""
    done = _run("xprop", "-id", str(window), "_NET_WM_STATE", check=False)
    _, _, atoms = done.stdout.partition("=")
    return {atom.strip() for atom in atoms.split(",") if atom.strip()}


def transient_for(window):
    """The window that `window` is a dialog of (WM_TRANSIENT_FOR); None if none."""
    done = _run("xprop", "-id", str(window), "WM_TRANSIENT_FOR", check=False)
    found = re.search(r"window id # (0x[0-9a-f]+)", done.stdout)
    return int(found.group(1), 16) if found else None


def has_window_manager():
    done = _run("xprop", "-root", "_NET_SUPPORTING_WM_CHECK", check=False)
    return "window id" in done.stdout


def mapped_top_level_windows():
    """Ids of every mapped child of the root window (menus and other popups
    included), for noticing a window that should not have appeared."""
    done = _run("xwininfo", "-root", "-children")
    ids = [int(x, 16) for x in re.findall(r"^\s+(0x[0-9a-f]+)", done.stdout, re.M)]
    return {w for w in ids if is_viewable(w)}


def set_resources(text):
    """The display's X resources (as xrdb loads them: "Xft.dpi:\t144\n"),
    which toolkits read when they start; None removes them."""
    if text is None:
        _run("xprop", "-root", "-remove", "RESOURCE_MANAGER")
    else:
        _run("xprop", "-root", "-f", "RESOURCE_MANAGER", "8s", "-set", "RESOURCE_MANAGER", text)


# ---- Input -----------------------------------------------------------------

BUTTONS = {"left": 1, "middle": 2, "right": 3}


def move_mouse(x, y):
    xdotool("mousemove", x, y)


def click(x, y, button="left", repeat=1, delay=60):
    """Moves the pointer to (x, y) and clicks there `repeat` times, `delay` ms
    between one click's release and the next press; repeat=2 with the short
    default delay is a double-click."""
    xdotool("mousemove", x, y, "click", "--repeat", repeat, "--delay", delay, BUTTONS[button])


def press(x, y, button="left"):
    xdotool("mousemove", x, y, "mousedown", BUTTONS[button])


def release(button="left"):
    xdotool("mouseup", BUTTONS[button])


def key(*names):
    """Presses keys by their X names: 'Return', 'Escape', 'ctrl+a', 'alt+F4'."""
    xdotool("key", "--delay", 30, *names)


def type_text(text):
    xdotool("type", "--delay", 8, text)


FOCUS_REQUEST_INTERVAL = 0.5  # seconds between requests while the focus has not come
FOCUS_TIMEOUT = 10


def request_focus(window):
    """Asks once for the keyboard focus for a window: through the window
    manager when there is one, directly otherwise."""
    if has_window_manager():
        xdotool("windowactivate", window)
    else:
        xdotool("windowfocus", window)


def focus(window, timeout=FOCUS_TIMEOUT):
    """Gives a window the keyboard focus, asking again while it has not come:
    a manager still taking on a just-mapped window (slow on a busy machine)
    may drop a request. Returns once the focus is on the window or inside it,
    or after `timeout` seconds without failing: the caller checks what it
    needs."""
    deadline = time.monotonic() + timeout
    while True:
        request_focus(window)
        asked = time.monotonic()
        while time.monotonic() - asked < FOCUS_REQUEST_INTERVAL:
            if has_focus(window):
                return
            if time.monotonic() >= deadline:
                return
            time.sleep(0.02)


def focused_window():
    return int(xdotool("getwindowfocus", "-f"))


def parent(window):
    """The window's parent; None for the root window."""
    info = _run("xwininfo", "-id", str(window), "-tree").stdout
    found = re.search(r"Parent window id: (0x[0-9a-f]+)", info)
    return int(found.group(1), 16) if found else None


def has_focus(window):
    """True when the keyboard focus is on the window or inside it (toolkits
    may focus a child window of their own)."""
    current = focused_window()
    while current:
        if current == window:
            return True
        current = parent(current)
    return False


class WindowManager:
    """openbox on the display for as long as the `with` block runs, for a
    display made without one (minimizing needs one)."""

    def __enter__(self):
        self._process = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                                         stderr=subprocess.DEVNULL)
        wait.until(has_window_manager, 30, "openbox to manage the display")
        return self

    def __exit__(self, *_):
        self._process.terminate()  # it leaves the display as it found it
        self._process.wait(30)
