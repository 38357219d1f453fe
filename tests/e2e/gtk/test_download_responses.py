"""Every response the page area will not show becomes a download, under the
name its server meant: a plain link to a PDF, a workbook sent as
octet-stream, an unknown disposition type; Chinese names sent as raw UTF-8,
RFC 5987 in GBK and RFC 2047 are all saved as 报表.xlsx (a raw GBK name the
engine damages before the program sees it: the address's name with its
extension), while an inline page is still shown. A page that starts an unasked download every
second is refused once, then left unheard until the user clicks in it; the
save dialog stays off the title bar's close button. A download under way shows
in the download list, where the user can cancel it; one that receives nothing
ends with a message; neither leaves a file. Run as a Chinese desktop user
under openbox."""

import unittest

from e2e import wait, x11
from e2e.portal import Response, button_page, download, row_centre
from e2e.downloads import DownloadTestCase
from e2e.varnelo import APPLICATION_TITLE, CLOSE_BUTTON, in_window

SAVE_DIALOG_TITLE = "另存为"
DOWNLOAD_LIST_TITLE = "下载"
WORKBOOK = b"PK\x03\x04 a workbook\n" * 32
PDF = b"%PDF-1.4 a statement\n" * 32


def plain(path_type, body):
    return Response(headers=[("Content-Type", path_type)], body=body)


def raw(header_bytes):
    """A header value of raw bytes, as http.server sends them (Latin-1)."""
    return header_bytes.decode("latin-1")


CHINESE_NAMES = {
    "raw UTF-8": raw('attachment; filename="报表.xlsx"'.encode()),
    "RFC 5987 in GBK": "attachment; filename*=GBK''%B1%A8%B1%ED.xlsx",
    "RFC 2047": 'attachment; filename="=?UTF-8?B?5oql6KGoLnhsc3g=?="',
    # The engine's HTTP library replaces bytes that are not UTF-8 with U+FFFD
    # before the program sees the header: the name is lost, its extension is
    # kept on the address's name.
    "raw GBK": raw('attachment; filename="报表.xlsx"'.encode("gbk")),
}
CHINESE_SAVED_AS = ["报表.xlsx", "报表.xlsx", "报表.xlsx", "chinese-3.xlsx"]
INLINE_PAGE = b"""<!doctype html><meta charset="utf-8"><title>inline</title>
<body style="background:#fff"><script>fetch('/note?shown=inline');</script>inline</body>"""

ROUTES = {
    "/files/statement.pdf": plain("application/pdf", PDF),
    "/files/data.xlsx": plain("application/octet-stream", WORKBOOK),
    "/files/unknown-type": Response(headers=[("Content-Type", "text/plain"),
                                             ("Content-Disposition", 'foobar; filename="notes.txt"')],
                                    body=b"notes\n"),
    "/pages/inline": Response(headers=[("Content-Type", "text/html; charset=utf-8"),
                                       ("Content-Disposition", 'inline; filename="page.html"')],
                              body=INLINE_PAGE),
    "/files/slow": download('filename="slow.pdf"', PDF * 64, "application/pdf", stall_after=1000),
    **{f"/files/chinese-{i}": Response(headers=[("Content-Type", "application/octet-stream"),
                                                ("Content-Disposition", header)], body=WORKBOOK)
       for i, header in enumerate(CHINESE_NAMES.values())},
}
ROWS = [
    ("a", 'href="/files/statement.pdf"', "对账单"),
    ("a", 'href="/files/data.xlsx"', "数据表"),
    ("a", 'href="/files/unknown-type"', "未知的类型"),
    ("a", 'href="/pages/inline"', "内嵌的页面"),
    ("a", 'href="/files/slow"', "慢速下载"),
    *[("a", f'href="/files/chinese-{i}"', what) for i, what in enumerate(CHINESE_NAMES)],
]
PDF_ROW, XLSX_ROW, UNKNOWN_ROW, INLINE_ROW, SLOW_ROW, CHINESE_ROW = range(6)

# A page that starts a download from a hidden frame every second.
FLOOD_PAGE = button_page([("div", "", "页面")], 'let n = 0; setInterval(() => {'
                         ' const frame = document.createElement("iframe"); frame.hidden = true;'
                         ' frame.src = "/files/flood-" + (n++ % 50); document.body.append(frame);'
                         ' }, 1000);')
FLOOD_ROUTES = {f"/files/flood-{i}": download(f'filename="flood-{i}.txt"', b"flood\n")
                for i in range(50)}


class DownloadResponses(DownloadTestCase):
    ROWS = ROWS
    ROUTES = ROUTES

    def save_as_offered(self, label=None):
        dialog = self.focused(SAVE_DIALOG_TITLE, label)
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(dialog), 10, "the save dialog to close")

    def files(self):
        return {path.name: path.read_bytes() for path in self.downloads.iterdir()}

    def expect_files(self, expected, what):
        try:
            wait.until(lambda: self.files() == expected, 30, what)
        except wait.WaitTimeout:
            self.assertEqual(self.files(), expected, what)
            raise

    def no_save_dialog_for(self, seconds):
        return wait.holds_for(lambda: not x11.windows(SAVE_DIALOG_TITLE, self.program.pid),
                              seconds)

    def test_files_the_page_cannot_show_are_offered_under_their_servers_name(self):
        self.start_program()
        self.wait_for_page(self.window)
        saved = {}
        for row, name, body in ((PDF_ROW, "statement.pdf", PDF),
                                (XLSX_ROW, "data.xlsx", WORKBOOK),
                                (UNKNOWN_ROW, "notes.txt", b"notes\n")):
            with self.subTest(name):
                self.click_row(row)
                self.save_as_offered(f"offered-{name}")
                saved[name] = body
                self.expect_files(saved, f"{name} saved as offered")
        x11.wait_for_window(DOWNLOAD_LIST_TITLE, self.program.pid)
        self.wait_for_screen(lambda shot: True, "a screenshot", "downloads-completed")

    def test_chinese_names_as_servers_send_them_are_saved_as_meant(self):
        self.start_program()
        self.wait_for_page(self.window)
        for i, (what, name) in enumerate(zip(CHINESE_NAMES, CHINESE_SAVED_AS)):
            with self.subTest(what):
                self.click_row(CHINESE_ROW + i)
                self.save_as_offered(f"chinese-{i}")
                try:
                    self.expect_files({name: WORKBOOK}, f"{what}: saved as {name}")
                finally:
                    for path in self.downloads.iterdir():
                        path.unlink()

    def test_an_inline_page_is_shown_not_downloaded(self):
        self.start_program()
        self.wait_for_page(self.window)
        self.click_row(INLINE_ROW)
        self.portal.wait_for_note("shown")
        self.assertTrue(self.no_save_dialog_for(2.0), "an inline page was offered for saving")
        self.assertEqual(self.files(), {})

    def test_a_refused_page_gets_no_unasked_download_until_the_user_clicks(self):
        self.portal.page = FLOOD_PAGE
        self.portal.routes.update(FLOOD_ROUTES)
        self.start_program()
        dialog = self.focused(SAVE_DIALOG_TITLE, "first-unasked")

        # Off the main window's title bar and its close button.
        frame = x11.parent(dialog)
        dialog_area = x11.geometry(frame if frame is not None else dialog)
        close = CLOSE_BUTTON.moved(*(lambda w: (w.x, w.y))(x11.geometry(self.window)))
        self.assertTrue(dialog_area.y >= close.bottom or dialog_area.right <= close.x or
                        dialog_area.x >= close.right,
                        f"the dialog {dialog_area} covers the close button {close}")

        x11.key("Escape")
        wait.until(lambda: not x11.is_viewable(dialog), 10, "the dialog to close")
        asked = len(self.portal.requests())
        self.assertTrue(self.no_save_dialog_for(6.0), "another dialog came without a click")
        self.assertGreater(len(self.portal.requests()), asked + 2, "the page stopped asking")

        # The user acts in the page: it may ask again.
        self.click_at(self.window, in_window(row_centre(0)))
        self.focused(SAVE_DIALOG_TITLE, "asked-again-after-a-click")
        x11.key("Escape")
        self.assertEqual(self.files(), {})

    def start_slow_download(self):
        """Saves the slow file as offered; returns the download list."""
        self.click_row(SLOW_ROW)
        self.save_as_offered()
        return x11.wait_for_window(DOWNLOAD_LIST_TITLE, self.program.pid)

    def test_a_download_under_way_can_be_cancelled_in_the_list(self):
        self.start_program()
        self.wait_for_page(self.window)
        listing = self.start_slow_download()
        wait.until(lambda: any(name.endswith(".part") for name in self.files()), 30,
                   "the data to arrive")
        self.assertEqual(x11.transient_for(listing), self.window)
        self.wait_for_screen(lambda shot: True, "a screenshot", "download-under-way")
        x11.focus(listing)
        wait.until(lambda: x11.has_focus(listing), 10, "the list to take the keyboard")
        x11.key("Tab")  # its only button: 取消
        x11.key("space")
        self.expect_files({}, "no file left after the cancel")
        self.wait_for_screen(lambda shot: True, "a screenshot", "download-cancelled")
        self.assertTrue(wait.holds_for(lambda: self.files() == {}, 2.0), "a file came back")
        self.expect_no_box(self.program)

    def test_a_download_that_receives_nothing_ends_with_a_message(self):
        self.start_program(VARNELO_TEST_DOWNLOAD_STALL_SECONDS="5")
        self.wait_for_page(self.window)
        self.start_slow_download()
        caption, text = self.next_box(self.program, timeout=30)
        self.assertIn("slow.pdf", text)
        self.assertIn("没有发送数据", text)
        self.expect_files({}, "no file left after the time-out")
        box = self.focused(APPLICATION_TITLE, "download-stalled")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")
        self.wait_for_screen(lambda shot: True, "a screenshot", "download-list-after-the-stall")


if __name__ == "__main__":
    unittest.main()
