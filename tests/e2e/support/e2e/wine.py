"""The Windows program under Wine: every test gets a Wine prefix of its own (a
copy of the machine's template, made by scripts/wine-prefix) inside its
temporary home, of the program's own architecture (a 32-bit prefix for the
shipped 32-bit build, a 64-bit one for the 64-bit build that machines without
32-bit support test); the program runs in it with that architecture's Wine
loader (scripts/wine-loader), and a small Windows helper reads the texts of
the boxes the program shows.

Wine shows the Linux root as drive Z:, so a Linux path is also a Windows one."""

import os
import subprocess
from pathlib import Path

from . import wait, x11
from .varnelo import MAIN_WINDOW_TITLE, VarneloTestCase

SCRIPTS = Path(__file__).resolve().parents[4] / "scripts"
WINE = str(SCRIPTS / "wine-loader")  # the loader for $WINEARCH
WINDOW_TEXTS_TIMEOUT = 30


def windows_path(path):
    """The Windows name of a Linux path."""
    return "Z:" + str(Path(path).resolve()).replace("/", "\\")


def machine_wine_arch():
    """win32 where this machine runs 32-bit code, otherwise win64."""
    return subprocess.run([SCRIPTS / "wine-arch"], check=True, capture_output=True,
                          text=True).stdout.strip()


def wine_arch_of(program):
    """win32 or win64: what the Windows program `program` needs."""
    return subprocess.run([SCRIPTS / "wine-arch", program], check=True, capture_output=True,
                          text=True).stdout.strip()


class WinePrefix:
    def __init__(self, path, arch):
        self.path = Path(path)
        self.arch = arch
        subprocess.run([SCRIPTS / "wine-prefix", "--arch", arch, self.path], check=True,
                       stdout=subprocess.DEVNULL)

    @property
    def windows_folder(self):
        return self.path / "drive_c" / "windows"

    @property
    def program_files(self):
        """C:\\Program Files: the only one of a 32-bit prefix, and what a 64-bit
        program sees in a 64-bit prefix."""
        return self.path / "drive_c" / "Program Files"

    @property
    def settings_file(self):
        """Where the profile API puts the bare name "option.ini"."""
        return self.windows_folder / "option.ini"

    def environment(self, base):
        env = dict(base)
        env.update({"WINEPREFIX": str(self.path), "WINEARCH": self.arch,
                    "LC_ALL": "zh_CN.UTF-8",  # ANSI code page 936
                    # Wine's trace channels, for looking into a failure.
                    "WINEDEBUG": os.environ.get("VARNELO_TEST_WINEDEBUG", "-all")})
        env.pop("WINEDLLOVERRIDES", None)
        return env

    def start_session(self, env):
        """Starts the prefix's own processes (server, desktop, services), so a
        program started afterwards finds them running."""
        subprocess.run([WINE, "rundll32.exe", "user32.dll,GetDesktopWindow"], env=env,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, start_new_session=True, timeout=60)

    def stop(self, env):
        """Ends every process of the prefix and its server."""
        subprocess.run(["wineserver", "-k"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)
        subprocess.run(["wineserver", "-w"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=30)


class Box:
    """A visible top-level window of the prefix: its caption and the texts of
    its child windows (a box's message and buttons)."""

    def __init__(self, caption, origin=None, handle=None):
        self.caption = caption
        self.handle = handle  # the window's handle in Wine, as a number
        self.origin = origin  # (left, top) as Wine has it
        self.texts = []

    def __repr__(self):
        return f"Box({self.caption!r}, {self.texts!r})"


def parse_window_texts(output):
    boxes = []
    for line in output.splitlines():
        if line.startswith("\t"):
            _, _, text = line[1:].partition("\t")
            boxes[-1].texts.append(text)
        elif line:
            handle, origin, caption = line.split("\t", 2)
            left, top = (int(n) for n in origin.split(","))
            boxes.append(Box(caption, (left, top), int(handle)))
    return boxes


class WineTestCase(VarneloTestCase):
    """A test of Varnelo.exe in a Wine prefix of its own."""

    def setUp(self):
        super().setUp()
        self.prefix = WinePrefix(self.user.wine_prefix, wine_arch_of(self.program_path()))
        # The client stand-in learns from its environment, which it has from
        # the program, where to write down how it was started.
        self.client_starts().mkdir()
        self.env = self.prefix.environment(self.user.environment(
            VARNELO_CLIENT_RECORD=windows_path(self.client_record()),
            VARNELO_CLIENT_STARTS=windows_path(self.client_starts())))
        self.addCleanup(self.prefix.stop, self.env)
        self.prefix.start_session(self.env)

    def start_varnelo(self, env=None, argv=None):
        program, window = super().start_varnelo(env, argv)
        self.wait_for_wine_to_agree_where(window)
        return program, window

    def main_window(self, program, timeout=60):
        # Under Wine on a busy machine a start once took over 30 s to map its
        # window (a blank screen and nothing logged); a window that maps
        # sooner is taken as soon as it does.
        return super().main_window(program, timeout)

    def wait_for_wine_to_agree_where(self, window):
        """Waits until Wine has the main window where the X server shows it.
        On a busy machine Wine can take in a stale position of a window that
        was placed before it was mapped, and then finds every click some way
        off; a fresh move of the window brings it back in step."""
        def agrees():
            area = x11.geometry(window)
            return any(box.caption == MAIN_WINDOW_TITLE and box.origin == (area.x, area.y)
                       for box in self.boxes())

        try:
            wait.until(agrees, 5, "Wine to have the window where it shows")
        except wait.WaitTimeout:
            area = x11.geometry(window)
            x11.move_window(window, area.x + 1, area.y)
            x11.move_window(window, area.x, area.y)
            wait.until(agrees, 10, "Wine to have the window where it shows, after a move")

    def start(self, argv=None, env=None, label="varnelo"):
        argv = argv or [WINE, self.program_path()]
        return super().start(argv, env or self.env, label)

    # ---- The trading client stand-in ---------------------------------------------

    @staticmethod
    def client_fixture():
        return Path(os.environ["VARNELO_WINDOWS_CLIENT"])

    def client_record(self):
        return self.user.root / "client-record.txt"

    def client_starts(self):
        """The folder where the client leaves a file each time it starts."""
        return self.user.root / "client-starts"

    def wait_for_client(self, timeout=30):
        """(working directory, command line) once the client has run."""
        record = self.client_record()
        try:
            text = wait.until(lambda: record.is_file() and record.read_text(encoding="utf-8"),
                              timeout, "the client to write down how it was started")
        except wait.WaitTimeout as timeout_error:
            self.screenshot("client-not-started")
            stored = self.prefix.settings_file.exists()
            left = sorted(path.name for path in self.user.root.glob("client-*"))
            starts = sorted(path.name for path in self.client_starts().iterdir())
            raise wait.WaitTimeout(f"{timeout_error} (option.ini written: {stored}; "
                                   f"client files: {left}, starts: {starts}; "
                                   f"the prefix runs: {self.prefix_processes()})")
        folder, command_line = text.split("\n")[:2]
        return folder, command_line

    def prefix_processes(self):
        """The command lines of the processes that run in this test's prefix."""
        running = []
        for process in Path("/proc").iterdir():
            try:
                environ = (process / "environ").read_bytes().split(b"\0")
                if f"WINEPREFIX={self.prefix.path}".encode() in environ:
                    running.append((process / "cmdline").read_bytes().replace(b"\0", b" ")
                                   .decode(errors="replace").strip())
            except OSError:
                continue
        return running

    # ---- What the boxes say ------------------------------------------------------

    def boxes(self):
        """Every visible top-level window of the prefix, with its texts."""
        done = subprocess.run([WINE, os.environ["VARNELO_WINDOW_TEXTS"]], env=self.env,
                              capture_output=True, timeout=WINDOW_TEXTS_TIMEOUT)
        if done.returncode != 0:
            raise RuntimeError(f"reading the window texts failed ({done.returncode})")
        return parse_window_texts(done.stdout.decode("utf-8", errors="replace"))

    def click_task_dialog_ok(self, box):
        """Presses OK of the box by the message only a task dialog answers."""
        subprocess.run([WINE, os.environ["VARNELO_WINDOW_TEXTS"], "--click-ok", str(box.handle)],
                       env=self.env, check=True, capture_output=True, timeout=WINDOW_TEXTS_TIMEOUT)

    def boxes_captioned(self, caption):
        return [box for box in self.boxes() if box.caption == caption]
