"""The program under test in a home of its own, and its processes.

Every run gets a temporary folder with HOME, the XDG folders and a Wine prefix
path inside it, so settings, caches and the client's default folder never
touch the real user's. The instance lock's files name the display, and each
test module has a display of its own, so copies of different modules never
meet, whatever folders the lock uses."""

import json
import os
import shutil
import signal
import stat
import subprocess
from pathlib import Path

from . import wait


class Home:
    """A temporary user: HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_DATA_HOME,
    XDG_RUNTIME_DIR (private, as a session's is) and WINEPREFIX; outside HOME,
    the files where the tests' build of the Linux program writes down the
    boxes and error pages it shows (tests/e2e/gtk/watchers)."""

    def __init__(self, root):
        self.root = Path(root)
        self.home = self.root / "home"
        self.config = self.home / ".config"
        self.cache = self.home / ".cache"
        self.data = self.home / ".local/share"
        self.runtime = self.root / "run"
        self.wine_prefix = self.home / ".wine"
        self.box_log = self.root / "boxes.jsonl"
        self.page_log = self.root / "error-pages.jsonl"
        for folder in (self.config, self.cache, self.data):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime.mkdir(mode=0o700, parents=True, exist_ok=True)

    @property
    def settings_file(self):
        return self.config / "varnelo" / "option.ini"

    def shown_boxes(self):
        """Every box the Linux program showed, in order: dicts with its pid,
        caption and text (tests/e2e/gtk/watchers)."""
        if not self.box_log.exists():
            return []
        return [json.loads(line) for line in self.box_log.read_text(encoding="utf-8").splitlines()]

    def shown_error_pages(self):
        """Every error page of its own the Linux program showed, in order:
        dicts with its text, its reload button's address and place
        (tests/e2e/gtk/watchers)."""
        if not self.page_log.exists():
            return []
        return [json.loads(line) for line in self.page_log.read_text(encoding="utf-8").splitlines()]

    @property
    def program_files(self):
        return self.wine_prefix / "drive_c" / "Program Files"

    def environment(self, **extra):
        """The environment for a program run as this user on the current
        display; `extra` adds or (with None) removes variables."""
        env = {name: value for name, value in os.environ.items()
               if not name.startswith(("XDG_", "WAYLAND_", "DBUS_", "GTK_", "GDK_"))}
        env.update({
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config),
            "XDG_CACHE_HOME": str(self.cache),
            "XDG_DATA_HOME": str(self.data),
            "XDG_RUNTIME_DIR": str(self.runtime),
            "WINEPREFIX": str(self.wine_prefix),
            "GDK_BACKEND": "x11",
            "NO_AT_BRIDGE": "1",  # no accessibility bus to wait for
            "VARNELO_TEST_BOX_LOG": str(self.box_log),
            "VARNELO_TEST_PAGE_LOG": str(self.page_log),
        })
        for name, value in extra.items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = str(value)
        return env

    def remove(self):
        # Read-only folders left by a test must not keep the rest alive.
        for folder, _, _ in os.walk(self.root):
            try:
                os.chmod(folder, stat.S_IRWXU)
            except OSError:
                pass
        shutil.rmtree(self.root, ignore_errors=True)


def install_client(path, fixture):
    """Puts a copy of the test client `fixture` at `path`, executable."""
    path = Path(path)
    path.parent.mkdir(parents=True, exist_ok=True)
    shutil.copyfile(fixture, path)
    path.chmod(0o755)
    return path


# The umask of most users' sessions: every program starts with it, so that
# the modes of the files it makes do not depend on whoever runs the tests.
USER_UMASK = 0o022


class Program:
    """One started process, in a process group of its own (so that whatever it
    starts in turn goes down with it), its output in a log file; it starts
    with USER_UMASK."""

    def __init__(self, argv, env, log_path):
        self.argv = [str(a) for a in argv]
        self.log_path = Path(log_path)
        self.log_path.parent.mkdir(parents=True, exist_ok=True)
        with open(self.log_path, "ab") as log:
            self.process = subprocess.Popen(self.argv, env=env, stdin=subprocess.DEVNULL,
                                            stdout=log, stderr=subprocess.STDOUT,
                                            start_new_session=True, umask=USER_UMASK)
        self.pid = self.process.pid

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=20):
        """The exit status once the process has ended (-N: killed by signal N)."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise wait.WaitTimeout(f"waited {timeout:g} s for process {self.pid} "
                                   f"({Path(self.argv[0]).name}) to exit") from None

    def kill(self):
        """SIGKILL to the program alone, as a crash would end it."""
        if self.running():
            self.process.send_signal(signal.SIGKILL)
            self.process.wait(10)

    def stop(self):
        """Ends the program and what it started in its process group."""
        try:
            os.killpg(self.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            pass


def process_alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is dead for our purposes.
    try:
        return Path(f"/proc/{pid}/stat").read_text().split(")")[-1].split()[0] != "Z"
    except OSError:
        return False


def read_only_home(home):
    """The start of a command line that runs a program with `home`'s HOME
    read-only, every folder in it too (the cache and data folders among them),
    apart from its config folder (~/.config), where the settings folder is yet
    to be made. As root, for whom permissions are no obstacle, that takes a
    mount namespace of the program's own with read-only bind mounts; otherwise
    the folders' permissions do it. None when neither is possible here."""
    if os.geteuid() != 0:
        for folder, subfolders, _ in os.walk(home.home):
            subfolders[:] = [name for name in subfolders
                             if Path(folder, name) != home.config]
            os.chmod(folder, 0o555)
        return []
    if subprocess.run(["unshare", "--mount", "true"], capture_output=True).returncode != 0:
        return None
    script = ('mount --bind "$1" "$1" && mount --rbind "$2" "$2" && '
              'mount -o remount,bind,ro "$2" && shift 2 && exec "$@"')
    return ["unshare", "--mount", "sh", "-c", script, "sh", home.config, home.home]


def writable_folders(prefix, folders):
    """Those of `folders` that a program started with the command line
    `prefix` may write in."""
    script = 'for folder; do if [ -w "$folder" ]; then echo "$folder"; fi; done'
    done = subprocess.run(prefix + ["sh", "-c", script, "sh"] + [str(f) for f in folders],
                          capture_output=True, text=True, timeout=20, check=True)
    return [Path(line) for line in done.stdout.splitlines()]
