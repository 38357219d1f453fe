"""The launch button under Wine, with a Windows stand-in for the trading client
that writes down its working directory and command line: the client found in
the prefix's Program Files, at a stored path, or through the location dialog;
nothing found; and a settings file that cannot be written."""

import os
import stat
import subprocess
import unittest

from e2e import wait, x11
from e2e.program import install_client
from e2e.varnelo import (APPLICATION_TITLE, DOUBLE_CLICK_TIME, LAUNCH_BUTTON,
                         LOCATION_DIALOG_TITLE, centre)
from e2e.wine import WineTestCase

DEFAULT_FOLDER = "C:\\Program Files\\VUVIDe2.1"
DEFAULT_CLIENT = DEFAULT_FOLDER + "\\DidAzize.exe"
NOT_FOUND = "没有交易软件被找到。"


def settings(path):
    """option.ini as the profile API writes it, in the ANSI code page (936)."""
    return f"[Settings]\r\npath1={path}\r\n".encode("gbk")


class Launch(WineTestCase):
    def setUp(self):
        super().setUp()
        self.start_portal()

    def install_client_at(self, windows_path):
        """The client stand-in at a C: path of the prefix."""
        relative = windows_path.removeprefix("C:\\").replace("\\", "/")
        return install_client(self.prefix.path / "drive_c" / relative, self.client_fixture())

    def store(self, content):
        self.prefix.settings_file.write_bytes(content)

    def stored(self):
        path = self.prefix.settings_file
        return path.read_bytes() if path.exists() else None

    def launch(self):
        """Starts the program and clicks its launch button once it is ready."""
        program, window = self.start_ready()
        self.click_at(window, centre(LAUNCH_BUTTON))
        return program

    def start_ready(self):
        """Starts the program; returns it and its main window once the window
        stays in its place and the animation turns (the message loop runs):
        under openbox Wine may still move a just-mapped window, and a click
        aimed at its first position misses the button."""
        program, window = self.start_varnelo()
        wait.until(lambda: self.settled(window), 10, "the main window to stay in its place")
        area = x11.geometry(window)
        first = self.screenshot("after-start")
        self.wait_for_screen(lambda shot: shot.difference(first, area),
                             "the animation to turn", "before-launch", timeout=10)
        return program, window

    @staticmethod
    def settled(window):
        where = x11.geometry(window)
        return wait.holds_for(lambda: x11.geometry(window) == where, 0.3)

    def assert_client_started_from(self, path):
        folder, command_line = self.wait_for_client()
        self.assertEqual(folder, path.rpartition("\\")[0], "working directory")
        self.assertIn(path, command_line)

    def location_dialog(self):
        dialog = x11.wait_for_window(LOCATION_DIALOG_TITLE)
        [box] = self.boxes_captioned(LOCATION_DIALOG_TITLE)
        return dialog, box

    def close_dialog(self, dialog):
        x11.focus(dialog)
        wait.until(lambda: x11.focused_window() == dialog, 10, "the dialog to take the keyboard")
        x11.key("alt+F4")

    def message(self, timeout=30):
        """The texts of the program's one box captioned with its title."""
        x11.wait_for_window(APPLICATION_TITLE, timeout=timeout)
        [box] = self.boxes_captioned(APPLICATION_TITLE)
        return box.texts

    # ---- Where the client is found ---------------------------------------------------

    def test_the_client_in_program_files_is_started_there_and_stored(self):
        self.install_client_at(DEFAULT_CLIENT)
        program = self.launch()
        self.assert_client_started_from(DEFAULT_CLIENT)
        wait.until(lambda: self.stored() == settings(DEFAULT_CLIENT), 10,
                   "option.ini in the Windows folder to hold the client's path")
        self.assertTrue(program.running())

    def test_a_stored_path_is_started_and_the_file_left_unchanged(self):
        client = "C:\\交易软件\\DidAzize.exe"  # a folder name in code page 936
        self.install_client_at(client)
        self.install_client_at(DEFAULT_CLIENT)  # not taken: the stored path comes first
        content = b"; written by hand\r\n" + settings(client)
        self.store(content)
        program = self.launch()
        self.assert_client_started_from(client)
        self.assertTrue(wait.holds_for(lambda: self.stored() == content, 1))
        self.assertTrue(program.running())

    def test_the_dialog_opens_with_the_stale_path_and_takes_a_typed_one(self):
        stale = "C:\\Old\\DidAzize.exe"
        typed = "C:\\Clients\\DidAzize.exe"
        self.install_client_at(typed)
        self.store(settings(stale))
        program = self.launch()

        dialog, box = self.location_dialog()
        self.screenshot("dialog-prefilled")
        self.assertIn(stale, box.texts)
        x11.focus(dialog)
        wait.until(lambda: x11.focused_window() == dialog, 10, "the dialog to take the keyboard")
        x11.key("End", "shift+Home")
        x11.type_text(typed)
        wait.until(lambda: typed in self.boxes_captioned(LOCATION_DIALOG_TITLE)[0].texts, 10,
                   "the typed path in the dialog")
        self.screenshot("dialog-typed")
        self.close_dialog(dialog)

        self.assert_client_started_from(typed)
        wait.until(lambda: self.stored() == settings(typed), 10, "the typed path to be stored")
        self.assertTrue(program.running())

    def test_an_empty_dialog_says_no_client_was_found_and_stores_nothing(self):
        program = self.launch()
        dialog, box = self.location_dialog()
        self.assertNotIn("C:\\", " ".join(box.texts), "the edit box is not empty")
        self.close_dialog(dialog)
        texts = self.message()
        self.screenshot("not-found")
        self.assertIn(NOT_FOUND, texts)
        self.assertIsNone(self.stored())
        self.assertFalse(self.client_record().exists())
        self.assertTrue(program.running())

    # ---- Double-clicks -----------------------------------------------------------------

    def test_a_double_click_starts_the_client_once_and_clicks_further_apart_each_time(self):
        self.install_client_at(DEFAULT_CLIENT)
        program, window = self.start_ready()

        # The window class takes double-clicks: the second press comes as
        # WM_LBUTTONDBLCLK, and a picture's click event fires for single clicks.
        self.click_at(window, centre(LAUNCH_BUTTON), repeat=2)
        # A client starts slowly under Wine: a second one would take as long.
        self.expect_client_starts(self.client_starts(), 1, timeout=30, settle=5)
        self.assert_client_started_from(DEFAULT_CLIENT)

        # Two clicks further apart than the double-click time are two clicks.
        self.click_at(window, centre(LAUNCH_BUTTON), repeat=2, delay=2 * DOUBLE_CLICK_TIME)
        self.expect_client_starts(self.client_starts(), 3, timeout=30, settle=5)
        self.assertEqual(self.stored(), settings(DEFAULT_CLIENT))
        self.assertTrue(program.running())

    # ---- A settings file that cannot be written -------------------------------------------

    def make_read_only(self, path):
        """Read-only as Windows marks it (no write permission); root ignores
        that, so for root the file is made immutable as well."""
        path.chmod(stat.S_IRUSR | stat.S_IRGRP | stat.S_IROTH)
        if os.geteuid() == 0:
            done = subprocess.run(["chattr", "+i", path], capture_output=True, text=True)
            if done.returncode != 0:
                self.skipTest(f"cannot make a file read-only for root here: {done.stderr.strip()}")
            self.addCleanup(subprocess.run, ["chattr", "-i", path], capture_output=True)

    def test_a_read_only_settings_file_gives_the_error_box_after_the_start(self):
        self.install_client_at(DEFAULT_CLIENT)
        content = settings("C:\\Old\\DidAzize.exe")
        self.store(content)
        self.make_read_only(self.prefix.settings_file)
        program = self.launch()
        self.assert_client_started_from(DEFAULT_CLIENT)
        texts = self.message()
        self.screenshot("error-box")
        self.assertIn("Unable to write to option.ini.", texts)
        self.assertEqual(self.stored(), content)
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
