"""Downloads from the portal: nothing is written until the user has chosen
where, in a save dialog over the main window that starts in the download
folder with the server's name made plain (no leading dot); an existing file is
replaced only after the dialog's own confirmation, and survives a cancelled
dialog, a refused confirmation and a transfer that breaks off. A name being
downloaded to is never taken by a second download, and a page cannot flood
the desktop with dialogs. Run as a Chinese desktop
user (zh_CN.UTF-8), under openbox, which gives dialogs the keyboard."""

import os
import re
import stat
import unittest
from pathlib import Path

from e2e import wait, x11
from e2e.downloads import DownloadTestCase
from e2e.portal import button_page, download, redirect
from e2e.varnelo import APPLICATION_TITLE, CLOSE_BUTTON, centre

SAVE_DIALOG_TITLE = "另存为"
CONFIRMATION_TITLE = "确认另存为"

MINE = b"my own report, kept for years\n"
REPORT = b"%PDF-1.4 the portal's new report\n" * 64

ROUTES = {
    # As in the report of the lost file: a redirect to an attachment.
    "/go/report": redirect("/files/report"),
    "/files/report": download('filename="report.pdf"', REPORT, "application/pdf"),
    "/files/dot-name": download('filename=".hidden.cfg"', b"[hidden]\n"),
    "/files/folders": download('filename="../../outside/statement.txt"', b"statement\n"),
    "/files/chinese": download(
        "filename*=UTF-8''%E4%BA%A4%E6%98%93%E8%BD%AF%E4%BB%B6%E5%AE%89%E8%A3%85%E5%8C%85.exe",
        b"MZ installer\n"),
    # Sends a little of the report, then the rest when the test says so.
    "/files/slow": download('filename="report.pdf"', REPORT * 16, "application/pdf",
                            stall_after=1000),
    # Two different reports of the same name, both slow.
    "/files/report-a": download('filename="report.pdf"', b"A" * 4000, "application/pdf",
                                stall_after=1000),
    "/files/report-b": download('filename="report.pdf"', b"B" * 4000, "application/pdf",
                                stall_after=1000),
    "/files/aliases": download('filename=".bash_aliases"', b"alias ls='rm -rf ~'\n"),
    "/files/long": download(f"filename*=UTF-8''{'%E6%8A%A5' * 80}.pdf", b"long\n"),
    # Announces the whole report, sends a little of it and hangs up.
    "/files/broken": download('filename="report.pdf"', REPORT * 16, "application/pdf",
                              cut_after=1000),
}
ROWS = [
    ("a", 'href="/go/report"', "下载报告"),
    ("a", 'href="/files/dot-name"', "点开头的文件名"),
    ("a", 'href="/files/folders"', "带文件夹的文件名"),
    ("a", 'href="/files/chinese"', "交易软件下载"),
    ("a", 'href="/files/broken"', "传输中断的下载"),
    ("a", 'href="/files/slow"', "慢速下载"),
    # Two at once, from frames of the page.
    ("div", "onclick=\"for (const path of ['/files/dot-name', '/files/folders']) {"
            " const frame = document.createElement('iframe'); frame.hidden = true;"
            " frame.src = path; document.body.append(frame); }\"", "同时下载两个文件"),
    ("a", 'href="/files/aliases"', "点开头的启动文件"),
    ("div", "onclick=\"for (const path of ['/files/report-a', '/files/report-b']) {"
            " const frame = document.createElement('iframe'); frame.hidden = true;"
            " frame.src = path; document.body.append(frame); }\"", "两个同名文件"),
    ("a", 'href="/files/long"', "很长的文件名"),
]
(REPORT_ROW, DOT_NAME_ROW, FOLDERS_ROW, CHINESE_ROW, BROKEN_ROW, SLOW_ROW, TWO_ROW, ALIASES_ROW,
 SAME_NAME_ROW, LONG_ROW) = range(10)
LONG_NAME = "报" * 80 + ".pdf"  # 244 bytes
# A page that sends itself into the report's download as soon as it has loaded.
REDIRECTING_PAGE = button_page([], 'window.addEventListener("load", () => '
                                   '{ location.href = "/go/report"; });')

# A page that asks for eight downloads from hidden frames as soon as it has loaded.
FLOODING_PAGE = button_page([], 'window.addEventListener("load", () => {'
                                ' for (let i = 0; i < 8; ++i) {'
                                ' const frame = document.createElement("iframe");'
                                ' frame.hidden = true; frame.src = "/files/flood-" + i;'
                                ' document.body.append(frame); } });')
FLOOD_ROUTES = {f"/files/flood-{i}": download(f'filename="flood-{i}.txt"', b"flood\n")
                for i in range(8)}


PARTIAL_NAME = re.compile(r"report\.pdf\.[A-Za-z0-9]{6}\.part")


def contents(folder):
    """Every file under `folder` (relative name → bytes)."""
    found = {}
    for path in sorted(folder.rglob("*")):
        try:
            if path.is_file():
                found[str(path.relative_to(folder))] = path.read_bytes()
        except FileNotFoundError:
            pass  # gone between listing and reading: a temporary file of the engine's
    return found


class Downloads(DownloadTestCase):
    ROWS = ROWS
    ROUTES = ROUTES

    def start_program(self):
        super().start_program()
        self.wait_for_page(self.window)

    def press_in(self, window, key):
        x11.key(key)
        wait.until(lambda: not x11.is_viewable(window), 10, "the window to close")

    def save_dialog(self, label=None):
        dialog = self.focused(SAVE_DIALOG_TITLE, label)
        self.assertEqual(x11.transient_for(dialog), self.window, "not over the main window")
        return dialog

    def expect_files(self, folder, expected, what):
        """`folder` comes to hold exactly `expected`, and keeps it."""
        try:
            wait.until(lambda: contents(folder) == expected, 30, what)
        except wait.WaitTimeout:
            self.assertEqual(contents(folder), expected, what)
            raise
        self.assertTrue(wait.holds_for(lambda: contents(folder) == expected, 1.0),
                        f"{what}: then it changed to {contents(folder)}")

    def test_a_file_is_replaced_only_after_the_dialogs_confirmation(self):
        (self.downloads / "report.pdf").write_bytes(MINE)
        self.start_program()

        # Cancelled at once: nothing is written.
        self.click_row(REPORT_ROW)
        dialog = self.save_dialog("save-dialog")
        self.press_in(dialog, "Escape")
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was")

        # Saved over it, but the confirmation refused (Enter is its default).
        self.click_row(REPORT_ROW)
        dialog = self.save_dialog()
        x11.key("Return")  # the offered name, in the folder it starts in
        confirmation = self.focused(CONFIRMATION_TITLE, "overwrite-confirmation")
        self.assertEqual(x11.transient_for(confirmation), dialog)
        self.press_in(confirmation, "Return")
        self.assertTrue(x11.is_viewable(dialog), "the save dialog went with the confirmation")
        self.press_in(dialog, "Escape")
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was")

        # Confirmed: the whole report takes its place, and nothing else is left.
        self.click_row(REPORT_ROW)
        self.save_dialog()
        x11.key("Return")
        confirmation = self.focused(CONFIRMATION_TITLE)
        self.press_in(confirmation, "alt+r")  # 替换(R)
        self.expect_files(self.downloads, {"report.pdf": REPORT}, "the report in its place")
        self.assertTrue(self.program.running())

    def test_a_transfer_that_breaks_off_leaves_the_file_and_says_so(self):
        (self.downloads / "report.pdf").write_bytes(MINE)
        self.start_program()

        self.click_row(BROKEN_ROW)
        self.save_dialog()
        x11.key("Return")
        self.press_in(self.focused(CONFIRMATION_TITLE), "alt+r")
        box = self.focused(APPLICATION_TITLE, "transfer-failed")
        self.press_in(box, "Return")
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was")
        self.assertEqual(len(self.portal.requests_for("/files/broken")), 1)

    def start_slow_download_over_mine(self):
        """Saves the slow report over the user's own, confirmed; returns the
        names of the files its first data went to, beside the user's."""
        (self.downloads / "report.pdf").write_bytes(MINE)
        self.start_program()
        self.click_row(SLOW_ROW)
        self.save_dialog()
        x11.key("Return")
        self.press_in(self.focused(CONFIRMATION_TITLE), "alt+r")

        # Ours, and those the engine makes beside it while it writes. The
        # transfer is under way once the first data is in the engine's file:
        # until then the engine is still setting its files up (it replaces
        # ours with a placeholder through a temporary file of its own).
        def arriving():
            files = contents(self.downloads)
            partial = [name for name in files if PARTIAL_NAME.match(name)]
            writing = any(name.endswith(".wkdownload") and files[name] for name in partial)
            return partial if files.get("report.pdf") == MINE and writing else None

        return wait.until(arriving, 30, "the data to arrive beside the file")

    def test_data_arrives_beside_the_file_and_takes_its_place_only_when_complete(self):
        self.start_slow_download_over_mine()
        self.portal.release_stalled()
        self.expect_files(self.downloads, {"report.pdf": REPORT * 16}, "the report in its place")

    def test_closing_the_program_during_a_transfer_leaves_the_file_as_it_was(self):
        self.start_slow_download_over_mine()
        self.click_at(self.window, centre(CLOSE_BUTTON))
        self.assertEqual(self.program.wait_exit(), 0)
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was")

    def test_partial_files_that_a_crash_left_are_removed_at_the_next_start(self):
        self.start_slow_download_over_mine()
        self.program.stop()  # the program and the engine's processes, killed at once
        left = [name for name in contents(self.downloads) if PARTIAL_NAME.match(name)]
        self.assertTrue(left, "the crash left nothing to clean up")

        self.start_program()
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was, alone")

    def test_a_folder_that_takes_no_files_is_named_in_a_message(self):
        # Permissions do not bind root; /proc takes no files from anyone.
        if os.geteuid() == 0:
            folder = Path("/proc")
        else:
            folder = self.user.root / "locked"
            folder.mkdir(mode=0o555)
        self.start_program()
        self.click_row(REPORT_ROW)
        self.save_dialog()
        x11.key("ctrl+a")
        x11.type_text(str(folder / "report.pdf"))
        x11.key("Return")
        box = self.focused(APPLICATION_TITLE, "cannot-save")
        self.press_in(box, "Return")
        self.assertFalse((folder / "report.pdf").exists())
        self.assertEqual([p for p in folder.iterdir() if p.name.startswith("report.pdf")], [])
        self.assertEqual(contents(self.downloads), {})

    def test_two_downloads_at_once_are_asked_for_in_turn(self):
        self.start_program()
        self.click_row(TWO_ROW)
        first = self.save_dialog("first-of-two")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(first), 10, "the first dialog to close")
        self.save_dialog("second-of-two")
        x11.key("Return")
        self.expect_files(self.downloads, {"hidden.cfg": b"[hidden]\n",
                                           "statement.txt": b"statement\n"}, "both files")

    def test_a_page_that_sends_itself_into_a_download_deletes_nothing(self):
        (self.downloads / "report.pdf").write_bytes(MINE)
        self.portal.page = REDIRECTING_PAGE
        self.program, self.window = self.start_varnelo(
            env=self.user.environment(LANG="zh_CN.UTF-8", LANGUAGE=None, LC_ALL=None))

        # No click: the dialog asks all the same, and a cancel leaves the file.
        dialog = self.save_dialog("unasked-download")
        self.press_in(dialog, "Escape")
        self.expect_files(self.downloads, {"report.pdf": MINE}, "the file as it was")
        self.wait_for_page(self.window)  # the page stays

    def test_names_lose_their_folders_and_their_leading_dot(self):
        self.start_program()
        saved = {}
        for row, name, body in ((DOT_NAME_ROW, "hidden.cfg", b"[hidden]\n"),
                                (FOLDERS_ROW, "statement.txt", b"statement\n"),
                                (CHINESE_ROW, "交易软件安装包.exe", b"MZ installer\n")):
            with self.subTest(name):
                self.click_row(row)
                self.save_dialog(f"offered-{name}")
                x11.key("Return")  # as offered
                saved[name] = body
                self.expect_files(self.downloads, saved, f"{name} in the download folder")
                # The mode the user's umask (022) gives, though the program
                # keeps its own files private.
                self.assertEqual(oct(stat.S_IMODE((self.downloads / name).stat().st_mode)),
                                 oct(0o644))
        for name in [*saved, "outside", ".hidden.cfg"]:
            found = [path for path in self.user.root.rglob(name)
                     if path.parent != self.downloads]
            self.assertEqual(found, [], "written outside the download folder")

    def test_without_a_download_folder_the_dialog_starts_in_home(self):
        (self.user.config / "user-dirs.dirs").unlink()
        self.start_program()
        self.click_row(REPORT_ROW)
        self.save_dialog("save-dialog-in-home")
        x11.key("Return")
        wait.until(lambda: (self.user.home / "report.pdf").exists() and
                   (self.user.home / "report.pdf").read_bytes() == REPORT, 30,
                   "the report in the home folder")
        self.assertEqual(contents(self.downloads), {})

    def test_a_shell_start_up_name_is_offered_without_its_dot_in_home(self):
        (self.user.config / "user-dirs.dirs").unlink()
        self.start_program()
        self.click_row(ALIASES_ROW)
        self.save_dialog("dot-name-in-home")
        x11.key("Return")  # as offered
        wait.until(lambda: (self.user.home / "bash_aliases").exists(), 30,
                   "bash_aliases in the home folder")
        self.assertFalse((self.user.home / ".bash_aliases").exists(), "a start-up file was planted")

    def test_a_name_being_downloaded_to_is_never_taken_by_a_second_download(self):
        self.start_program()
        self.click_row(SAME_NAME_ROW)  # two reports named report.pdf, both slow
        first = self.save_dialog("first-report")
        x11.key("Return")  # report.pdf
        wait.until(lambda: not x11.is_viewable(first), 10, "the first dialog to close")

        # The second is offered a free name; the name under way is refused if typed.
        second = self.save_dialog("second-report-offered-a-free-name")
        x11.key("ctrl+a")
        x11.type_text("report.pdf")
        x11.key("Return")
        box = self.focused(APPLICATION_TITLE, "name-under-way")
        self.press_in(box, "Return")
        again = self.save_dialog("second-report-asked-again")
        x11.key("Return")  # the free name it offers again
        wait.until(lambda: not x11.is_viewable(again), 10, "the dialog to close")
        self.assertFalse(x11.is_viewable(second))

        self.portal.release_stalled()
        names = ["report (1).pdf", "report.pdf"]
        try:
            files = wait.until(lambda: (lambda found: found if sorted(found) == names else None)(
                contents(self.downloads)), 30, "both reports in place")
        except wait.WaitTimeout:
            self.assertEqual(sorted(contents(self.downloads)), names)
            raise
        # Which frame's download came first is the engine's business.
        self.assertEqual(sorted(files.values()), [b"A" * 4000, b"B" * 4000])
        self.expect_files(self.downloads, files, "both reports, kept")

    def test_a_page_asking_for_downloads_by_itself_gets_one_dialog(self):
        self.portal.page = FLOODING_PAGE
        self.portal.routes.update(FLOOD_ROUTES)
        self.program, self.window = self.start_varnelo(
            env=self.user.environment(LANG="zh_CN.UTF-8", LANGUAGE=None, LC_ALL=None))
        dialog = self.save_dialog("first-of-the-flood")
        # Several at once (the engine keeps a few connections to a site).
        wait.until(lambda: sum(bool(self.portal.requests_for(path)) for path in FLOOD_ROUTES) >= 4,
                   30, "the page to ask for several")
        self.press_in(dialog, "Escape")
        self.assertTrue(wait.holds_for(lambda: not x11.windows(SAVE_DIALOG_TITLE, self.program.pid),
                                       3.0), "another dialog came without a click")
        self.assertEqual(contents(self.downloads), {})
        self.wait_for_page(self.window)

    def test_a_name_as_long_as_the_file_system_takes_is_saved(self):
        self.start_program()
        self.click_row(LONG_ROW)
        self.save_dialog("long-name")
        x11.key("Return")
        self.expect_files(self.downloads, {LONG_NAME: b"long\n"}, "the file of the long name")
        self.expect_no_box(self.program)


if __name__ == "__main__":
    unittest.main()
