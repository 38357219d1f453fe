"""What the Linux face's download tests share: a portal page of rows that
start downloads, a download folder named "下载" in the user's
`user-dirs.dirs`, the program started in Chinese, and the windows it opens
(the save dialog, its confirmation, boxes) waited for with the keyboard in
them. A test case class sets ROWS and ROUTES, as `portal.button_page` and the
portal take them."""

from . import wait, x11
from .portal import button_page, row_centre
from .varnelo import VarneloTestCase, in_window


class DownloadTestCase(VarneloTestCase):
    ROWS = ()
    ROUTES = {}

    def setUp(self):
        super().setUp()
        self.portal = self.start_portal(page=button_page(self.ROWS), routes=self.ROUTES)
        self.downloads = self.user.home / "下载"
        self.downloads.mkdir()
        (self.user.config / "user-dirs.dirs").write_text(
            'XDG_DOWNLOAD_DIR="$HOME/下载"\n', encoding="utf-8")

    def start_program(self, **env):
        self.program, self.window = self.start_varnelo(
            env=self.user.environment(LANG="zh_CN.UTF-8", LANGUAGE=None, LC_ALL=None, **env))

    def click_row(self, row):
        self.click_at(self.window, in_window(row_centre(row)))

    def focused(self, title, label=None):
        """The program's window titled `title`, once it has the keyboard (and,
        with `label`, once it has drawn itself: its screenshot is kept)."""
        window = x11.wait_for_window(title, self.program.pid)
        x11.focus(window)
        wait.until(lambda: x11.has_focus(window), 10, f"{title} to take the keyboard")
        if label:
            self.wait_for_screen(lambda shot: True, "a screenshot", label)
        return window
