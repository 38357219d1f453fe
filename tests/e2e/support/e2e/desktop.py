"""The desktop's default programs, stood in for: an xdg-open found first on
PATH (tests/fixtures/record-open) that writes down every address it is asked
to open, in place of starting the browser or the mail program."""

from . import wait
from .program import install_client


class DesktopOpener:
    def __init__(self, user, fixture):
        self.folder = user.root / "desktop-bin"
        self.record = user.root / "opened-on-desktop"
        install_client(self.folder / "xdg-open", fixture)

    def environment(self, env):
        """`env` with this opener first on PATH."""
        env = dict(env)
        env["PATH"] = f"{self.folder}:{env.get('PATH', '/usr/bin:/bin')}"
        env["VARNELO_OPEN_RECORD"] = str(self.record)
        return env

    def opened(self):
        """The addresses opened so far, in order."""
        return self.record.read_text().splitlines() if self.record.exists() else []

    def wait_for(self, address, timeout=30):
        wait.until(lambda: address in self.opened(), timeout,
                   f"{address} to be opened on the desktop")
