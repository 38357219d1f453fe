"""The launch button with a test client that writes down how it was started:
from the path in option.ini, from the client's default folder in the Wine
prefix, from the location dialog (typed, or chosen in its file chooser); the
message when nothing is found; the settings file's bytes after each step.
Under openbox, whose Alt+F4 is the dialog's close box."""

import os
import stat
import unittest

from e2e import wait, x11
from e2e.program import install_client
from e2e.varnelo import (APPLICATION_TITLE, DOUBLE_CLICK_TIME, LAUNCH_BUTTON,
                         LOCATION_DIALOG_TITLE, VarneloTestCase, centre)
from e2e.x11 import Rect

BROWSE_BUTTON = Rect(551, 27, 82, 25)  # "浏览..." in the location dialog
FILE_CHOOSER_TITLE = "打开"
from e2e.wine import WINE, WinePrefix, machine_wine_arch


def settings(path):
    return f"[Settings]\r\npath1={path}\r\n".encode()


class Launch(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.record = self.user.root / "client-started"
        self.starts = self.user.root / "client-starts"  # a file per start
        self.starts.mkdir()
        self.start_portal()
        self.program, self.window = self.start_varnelo(env=self.user.environment(
            VARNELO_CLIENT_RECORD=self.record, VARNELO_CLIENT_STARTS=self.starts,
            PATH=self.path_with_runnable_wine()))

    def path_with_runnable_wine(self):
        """PATH with a `wine` first that runs the Wine this machine can run:
        Debian's own always picks the 32-bit one, which some kernels refuse."""
        folder = self.user.root / "bin"
        folder.mkdir()
        wine = folder / "wine"
        wine.write_text(f'#!/bin/sh\nWINEARCH={machine_wine_arch()} exec "{WINE}" "$@"\n')
        wine.chmod(0o755)
        return f"{folder}:{os.environ['PATH']}"

    def install_client(self, path):
        return install_client(path, self.fixture("record-start"))

    def write_settings(self, content):
        self.user.settings_file.parent.mkdir(parents=True, exist_ok=True)
        self.user.settings_file.write_bytes(content)

    def click_launch(self):
        self.record.unlink(missing_ok=True)
        self.click_at(self.window, centre(LAUNCH_BUTTON))

    def location_dialog(self):
        dialog = x11.wait_for_window(LOCATION_DIALOG_TITLE, self.program.pid)
        x11.focus(dialog)
        wait.until(lambda: x11.has_focus(dialog), 10, "the dialog to take the keyboard")

        # Clicks aimed at its controls go where it has drawn them: the browse
        # button's folder icon shows inside the button's place, as the window
        # stands now (a busy manager may still be taking the window on).
        def browse_button_drawn(shot):
            button = BROWSE_BUTTON.moved(*self.on_screen(dialog, (0, 0)))
            return shot.share_where(folder_icon_colour, button, step=1) > 0

        self.wait_for_screen(browse_button_drawn, "the dialog's browse button", "location-dialog")
        return dialog

    def close_with_close_box(self, window):
        x11.key("alt+F4")
        wait.until(lambda: not x11.is_viewable(window), 10, "the window to close")

    def expect_nothing_found(self):
        box = x11.wait_for_window(APPLICATION_TITLE, self.program.pid)
        self.assertEqual(self.next_box(self.program), (APPLICATION_TITLE, "没有交易软件被找到。"))
        self.screenshot("nothing-found")
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")
        self.assertFalse(self.record.exists(), "a client was started")

    def expect_started(self, client):
        wait.until(self.record.exists, 10, "the client to start")
        self.assertEqual(self.record.read_text().splitlines(),
                         [str(client.parent), str(client)])  # its working directory, its path
        # The client made its record under the user's umask (022), not the
        # program's own.
        self.assertEqual(oct(stat.S_IMODE(self.record.stat().st_mode)), oct(0o644))
        self.expect_no_box(self.program)

    def expect_settings(self, content):
        """The settings file comes to hold exactly `content`, and keeps it."""
        file = self.user.settings_file

        def current():
            return file.read_bytes() if file.exists() else None

        try:
            wait.until(lambda: current() == content, 10, "option.ini to hold the path")
        except wait.WaitTimeout:
            self.assertEqual(current(), content)  # says what it holds instead
            raise
        self.assertTrue(wait.holds_for(lambda: current() == content, 0.3), "option.ini changed")

    # ---- The flows ----------------------------------------------------------------

    def test_with_nothing_stored_the_dialog_opens_empty_and_a_typed_path_is_started(self):
        # Closed as it opened: nothing is found, nothing is written.
        self.click_launch()
        dialog = self.location_dialog()
        self.screenshot("location-dialog")
        self.close_with_close_box(dialog)
        self.expect_nothing_found()
        self.assertFalse(self.user.settings_file.parent.exists(), "something was written")

        # A whole path typed into it (so the box was empty) leads to the client.
        client = self.install_client(self.user.root / "apps" / "client")
        self.click_launch()
        dialog = self.location_dialog()
        x11.type_text(str(client))
        self.close_with_close_box(dialog)
        self.expect_started(client)
        self.expect_settings(settings(client))
        # A new settings file gets the mode the user's umask gives.
        self.assertEqual(oct(stat.S_IMODE(self.user.settings_file.stat().st_mode)), oct(0o644))

    def test_the_dialog_shows_the_stale_path_and_a_path_typed_there_is_started_and_stored(self):
        apps = self.user.root / "apps"
        client = self.install_client(apps / "client2")
        stale = settings(apps / "client")  # no such file: it lacks the "2"
        self.write_settings(stale)

        # Closed as it opened, with the stale path in it: nothing is found.
        self.click_launch()
        self.close_with_close_box(self.location_dialog())
        self.expect_nothing_found()
        self.expect_settings(stale)

        # Completing the path it shows leads to the client.
        self.click_launch()
        dialog = self.location_dialog()
        x11.key("End")
        x11.type_text("2")
        self.screenshot("path-typed")
        self.close_with_close_box(dialog)
        self.expect_started(client)
        self.expect_settings(settings(client))

        # The next click finds it stored, and writes nothing.
        self.click_launch()
        self.expect_started(client)
        self.assertEqual(x11.windows(LOCATION_DIALOG_TITLE, self.program.pid), [])
        self.expect_settings(settings(client))

    def test_a_client_chosen_in_the_file_chooser_is_put_in_the_box_stored_and_started(self):
        client = self.install_client(self.user.root / "chosen" / "client-picked")
        self.click_launch()
        dialog = self.location_dialog()
        self.click_at(dialog, centre(BROWSE_BUTTON))
        chooser = x11.wait_for_window(FILE_CHOOSER_TITLE, self.program.pid)
        x11.focus(chooser)
        wait.until(lambda: x11.has_focus(chooser), 10, "the file chooser to take the keyboard")
        # It opens with the location entry holding the client's usual name:
        # replace that with the whole path, as a person types one.
        x11.key("ctrl+a")
        x11.type_text(str(client))
        self.screenshot("file-chooser")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(chooser), 10, "the file chooser to close")

        # Back in the location dialog, with the chosen path in its box: closing
        # it starts that client and stores it.
        wait.until(lambda: x11.has_focus(dialog), 10, "the location dialog to take the keyboard")
        self.screenshot("path-chosen")
        self.assertFalse(self.record.exists(), "the client started before the dialog closed")
        self.close_with_close_box(dialog)
        self.expect_started(client)
        self.expect_settings(settings(client))

    def test_the_default_folder_in_the_wine_prefix_is_started_and_replaces_a_stale_path(self):
        client = self.install_client(self.user.program_files / "VUVIDe2.1" / "DidAzize.exe")
        self.write_settings(b"; mine\r\n" + settings("/gone/client.exe"))

        self.click_launch()
        self.expect_started(client)
        self.expect_settings(b"; mine\r\n" + settings(client))

    def test_a_double_click_starts_the_client_once_and_clicks_further_apart_each_time(self):
        client = self.install_client(self.user.program_files / "VUVIDe2.1" / "DidAzize.exe")

        # The second press of a double-click is no click of its own.
        self.click_at(self.window, centre(LAUNCH_BUTTON), repeat=2)
        self.expect_client_starts(self.starts, 1)
        self.expect_started(client)
        self.screenshot("after-double-click")

        # Two clicks further apart than the double-click time are two clicks.
        self.click_at(self.window, centre(LAUNCH_BUTTON), repeat=2, delay=2 * DOUBLE_CLICK_TIME)
        self.expect_client_starts(self.starts, 3)
        self.expect_settings(settings(client))

    def test_a_windows_client_in_the_wine_prefix_runs_through_wine_in_its_folder(self):
        arch = machine_wine_arch()
        windows_client = os.environ.get(f"VARNELO_WINDOWS_CLIENT_{arch.upper()}")
        if not windows_client:
            self.skipTest(f"needs the {arch} Windows stand-in client (a MinGW-w64 compiler)")
        prefix = WinePrefix(self.user.wine_prefix, arch)
        self.addCleanup(prefix.stop, prefix.environment(self.user.environment()))
        # A 32-bit program's Program Files: the (x86) one of a 64-bit prefix.
        program_files = next(name for name in ("Program Files (x86)", "Program Files")
                             if (prefix.path / "drive_c" / name).is_dir())
        client = install_client(prefix.path / "drive_c" / program_files / "VUVIDe2.1" /
                                "DidAzize.exe", windows_client)

        self.click_launch()
        wait.until(self.record.exists, 60, "the Windows client to start")
        folder = f"C:\\{program_files}\\VUVIDe2.1"
        self.assertEqual(self.record.read_text().splitlines(), [folder, folder + "\\DidAzize.exe"])
        self.expect_settings(settings(client))


def folder_icon_colour(r, g, b):
    """The yellow of the folder icon on the location dialog's browse button."""
    return r > 200 and 140 < g < 220 and b < 120


def shows_error_icon(shot, area):
    """Whether the left part of `area` holds the error icon's red."""
    return any(r > 180 and g < 70 and b < 70
               for y in range(area.y, area.bottom)
               for x in range(area.x, area.x + min(area.width, 120))
               for r, g, b in [shot.pixel(x, y)])


class LaunchFailure(VarneloTestCase):
    """A client that the shell cannot start: the shell's own box, captioned with
    the client's file name, as the Windows shell shows one; the program itself
    says nothing and goes on."""

    def test_a_windows_client_without_wine_gets_the_shells_box(self):
        client = self.user.root / "apps" / "交易客户端" / "Client.exe"
        client.parent.mkdir(parents=True)
        client.write_bytes(b"MZ\x90\x00 a Windows program")
        no_wine_text = f"“{client}”是 Windows 程序，需要 Wine 才能运行，但系统中没有安装 Wine。"
        stored = settings(client)
        self.user.settings_file.parent.mkdir(parents=True)
        self.user.settings_file.write_bytes(stored)
        no_wine = self.user.root / "bin"  # PATH without Wine
        no_wine.mkdir()
        self.start_portal()
        program, window = self.start_varnelo(env=self.user.environment(PATH=no_wine))

        self.click_at(window, centre(LAUNCH_BUTTON))
        box = x11.wait_for_window("Client.exe", program.pid)
        self.assertEqual(self.next_box(program), ("Client.exe", no_wine_text))
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        area = x11.geometry(box)
        self.wait_for_screen(lambda shot: shows_error_icon(shot, area),
                             "the box to show the error icon", "shell-failure-box")
        self.assertEqual(x11.windows(APPLICATION_TITLE, program.pid), [],
                         "the program showed a box of its own")
        self.expect_no_box(program)
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")

        self.assertTrue(program.running())
        self.assertEqual(self.user.settings_file.read_bytes(), stored)
        # The program goes on: the next click tries again, and says so again.
        self.click_at(window, centre(LAUNCH_BUTTON))
        box = x11.wait_for_window("Client.exe", program.pid)
        self.assertEqual(self.next_box(program), ("Client.exe", no_wine_text))
        x11.focus(box)
        wait.until(lambda: x11.has_focus(box), 10, "the box to take the keyboard")
        x11.key("Return")
        wait.until(lambda: not x11.is_viewable(box), 10, "the box to close")


if __name__ == "__main__":
    unittest.main()
