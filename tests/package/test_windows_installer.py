"""The Windows installer under Wine, in a fresh prefix per test: a silent
install puts down the program, its shortcuts, its uninstall entry and a
settings file the local Users group may modify, and the installed program
starts; a second install goes over the first; while the program runs, neither
installing nor uninstalling goes ahead; a silent uninstall takes away what the
install put down and leaves the users' settings.

VARNELO_INSTALLER is the installer (the shipped 32-bit one where this machine
runs 32-bit code, else its 64-bit test build), VARNELO_INSTALLED_PROGRAM the
Varnelo.exe it carries.

What Wine cannot show: every program runs as an administrator, so that a
standard user may write option.ini can only be read from the file's access
list; and a Wine whose server keeps no security descriptors of files (Debian's
Wine 8 keeps only the Unix mode bits) reports an access list made from those
bits, without the Users entry. There the installer's exit status 0 (3 when
Windows refused the entry) is what the tests see of it, and the check of the
entry itself is skipped, saying so."""

import os
import subprocess
import unittest
from pathlib import Path

import shortcut
from e2e import wait, x11
from e2e.varnelo import MAIN_WINDOW_TITLE
from e2e.wine import WINE, WineTestCase, windows_path

UNINSTALL_KEY = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Varnelo"
INSTALL_FOLDER = r"C:\Program Files\Varnelo"
PROGRAM = INSTALL_FOLDER + r"\Varnelo.exe"
UNINSTALLER = INSTALL_FOLDER + r"\Uninstall.exe"
USERS = "S-1-5-32-545"  # the local Users group
MODIFY = 0x1301BF  # read, write, execute and delete: Explorer's "Modify"
REFUSED = 2  # the installer's and the uninstaller's exit status
RUNNING_TEXT = "Varnelo 正在运行。请先关闭 Varnelo，然后再试一次。"
INSTALL_TIMEOUT = 120
PLAIN_FOLDER = r"C:\Varnelo"  # chosen with /D=, for uninstalling in place


class WindowsInstaller(WineTestCase):
    @staticmethod
    def program_path():
        """The installer: the prefix is made for its architecture."""
        return Path(os.environ["VARNELO_INSTALLER"])

    # ---- Running the installer and the uninstaller -------------------------------

    def run_windows(self, *argv, label):
        """Runs a Windows program to its end; its exit status."""
        return self.start([WINE, *argv], label=label).wait_exit(INSTALL_TIMEOUT)

    def install(self, *options):
        return self.run_windows(self.program_path(), "/S", *options, label="install")

    def uninstall_in_place(self, folder):
        """The uninstaller run where it is (`_?=FOLDER`): it ends when it is
        done, and its exit status is its own (a plain start hands over to a
        copy in the temporary folder and ends at once with 0). FOLDER has no
        spaces: Wine would quote the argument, and the uninstaller looks for
        `_?=` unquoted."""
        self.assertNotIn(" ", folder)
        return self.run_windows(folder + r"\Uninstall.exe", "/S", "_?=" + folder,
                                label="uninstall")

    # ---- What is where ---------------------------------------------------------------

    def drive_c(self, windows):
        """The Linux path of a path on the prefix's drive C:."""
        return self.prefix.path / "drive_c" / Path(*windows[3:].split("\\"))

    def shortcuts(self):
        """The all-users Start-menu and desktop shortcuts."""
        return {"start menu": self.drive_c(
                    r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Varnelo.lnk"),
                "desktop": self.drive_c(r"C:\users\Public\Desktop\Varnelo.lnk")}

    def installed(self, folder=INSTALL_FOLDER):
        """Every file and folder under the install folder, relative to it."""
        folder = self.drive_c(folder)
        return sorted(str(p.relative_to(folder)) for p in folder.rglob("*"))

    def uninstall_entry(self):
        """The values of the uninstall entry, {} when there is none."""
        done = subprocess.run([WINE, "reg", "query", UNINSTALL_KEY], env=self.env,
                              capture_output=True, timeout=60)
        if done.returncode != 0:
            return {}
        values = {}
        for line in done.stdout.decode("gbk", errors="replace").splitlines():
            parts = line.strip().split(None, 2)
            if len(parts) == 3 and parts[1].startswith("REG_"):
                kind, text = parts[1], parts[2]
                values[parts[0]] = int(text, 16) if kind == "REG_DWORD" else text
        return values

    def access_of(self, windows):
        """The file's access list: [(allow|deny, mask, flags, SID)]."""
        done = subprocess.run([WINE, os.environ["VARNELO_FILE_ACCESS"], windows],
                              env=self.env, capture_output=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr.decode(errors="replace"))
        entries = []
        for line in done.stdout.decode().splitlines():
            kind, mask, flags, sid = line.split("\t")
            entries.append((kind, int(mask, 16), int(flags, 16), sid))
        return entries

    def wine_keeps_access_lists(self, path):
        """Whether Wine stored the file's own security descriptor (its server
        keeps it beside the file), rather than making one from the mode bits."""
        return "user.wine.sd" in os.listxattr(path)

    def expect_users_may_modify(self, windows):
        entries = self.access_of(windows)
        granted = [mask for kind, mask, _, sid in entries if kind == "allow" and sid == USERS]
        self.assertTrue(any(mask & MODIFY == MODIFY for mask in granted),
                        f"Users may not modify {windows}: {entries}")
        self.assertFalse([e for e in entries if e[0] == "deny" and e[3] == USERS], entries)

    def start_installed_program(self, path=PROGRAM):
        program = self.start([WINE, path], label="installed-varnelo")
        return program, x11.wait_for_window(MAIN_WINDOW_TITLE, program.pid, timeout=60)

    # ---- The tests ---------------------------------------------------------------------

    def test_a_silent_install_puts_down_program_shortcuts_entry_and_settings_file(self):
        self.assertFalse(self.prefix.settings_file.exists())
        self.assertEqual(self.install(), 0)

        self.assertEqual(self.installed(), ["Uninstall.exe", "Varnelo.exe"])
        self.assertEqual(self.drive_c(PROGRAM).read_bytes(),
                         Path(os.environ["VARNELO_INSTALLED_PROGRAM"]).read_bytes())
        for place, path in self.shortcuts().items():
            with self.subTest(shortcut=place):
                link = shortcut.parse(path.read_bytes())
                self.assertEqual(link.target.lower(), PROGRAM.lower())
                self.assertEqual((link.icon_location.lower(), link.icon_index),
                                 (PROGRAM.lower(), 0))

        entry = self.uninstall_entry()
        size_kib = sum(self.drive_c(INSTALL_FOLDER + "\\" + name).stat().st_size
                       for name in ("Varnelo.exe", "Uninstall.exe")) // 1024
        expected = {"DisplayName": "Varnelo", "DisplayIcon": PROGRAM + ",0",
                    "DisplayVersion": os.environ["VARNELO_VERSION"],
                    "Publisher": os.environ["VARNELO_PUBLISHER"],
                    "InstallLocation": INSTALL_FOLDER,
                    "UninstallString": f'"{UNINSTALLER}"',
                    "QuietUninstallString": f'"{UNINSTALLER}" /S',
                    "NoModify": 1, "NoRepair": 1}
        for name, value in expected.items():
            with self.subTest(value=name):
                self.assertEqual(entry.get(name), value)
        self.assertIn(entry.get("EstimatedSize"), (size_kib, size_kib + 1))

        # The settings file: there, and empty (its access: the next tests).
        self.assertEqual(self.prefix.settings_file.read_bytes(), b"")

        program, window = self.start_installed_program()
        self.assertTrue(x11.is_viewable(window))
        self.screenshot("installed-program")
        self.assertTrue(program.running())

    def test_the_users_group_may_modify_the_settings_file_new_or_kept(self):
        existing = b"[Settings]\r\npath1=D:\\\xbd\xbb\xd2\xd7\\DidAzize.exe\r\n"  # GBK
        for case, before in {"made by the installer": None, "the user's own": existing}.items():
            with self.subTest(case=case):
                self.prefix.settings_file.unlink(missing_ok=True)
                if before is not None:
                    self.prefix.settings_file.write_bytes(before)
                self.assertEqual(self.install(), 0)  # 3: the entry was refused
                self.assertEqual(self.prefix.settings_file.read_bytes(), before or b"")
                if not self.wine_keeps_access_lists(self.prefix.settings_file):
                    self.skipTest("this Wine keeps no access lists of files, only mode bits")
                self.expect_users_may_modify(r"C:\windows\option.ini")

    def test_a_read_only_settings_file_is_made_writable_or_the_install_says_it_is_not(self):
        """The read-only attribute, which Wine keeps as the file's mode bits:
        the installer ends with 0 only once the file takes writes, else with
        3. Under a Wine that keeps no access lists, granting the Users entry
        already gives the file write bits, so there an installer that does not
        clear the attribute passes too; on Windows the attribute stays unless
        it is cleared. A deny entry cannot be set up where Wine keeps no access
        lists; the installer's check of deny entries is seen on Windows only."""
        before = b"[Settings]\r\npath1=C:\\DidAzize.exe\r\n"
        self.prefix.settings_file.write_bytes(before)
        self.prefix.settings_file.chmod(0o444)
        done = subprocess.run([WINE, "cmd", "/c", "attrib", r"C:\windows\option.ini"],
                              env=self.env, capture_output=True, timeout=60)
        self.assertIn(b"R", done.stdout.split(b"C:")[0], "Wine does not see the file read-only")

        status = self.install()

        self.assertEqual(self.prefix.settings_file.read_bytes(), before)
        writable = bool(self.prefix.settings_file.stat().st_mode & 0o200)
        self.assertEqual((status, writable), (0, True),
                         "exit status 0 only for a file a member of Users may write, else 3")

    def test_a_second_install_goes_over_the_first_where_that_one_went(self):
        folder = r"C:\Apps\Varnelo"  # chosen at the first install
        self.assertEqual(self.install("/D=" + folder), 0)
        self.prefix.settings_file.write_bytes(b"[Settings]\r\npath1=C:\\x.exe\r\n")
        program = self.drive_c(folder + r"\Varnelo.exe")
        program.write_bytes(b"an older version")

        self.assertEqual(self.install(), 0)
        self.assertEqual(program.read_bytes(),
                         Path(os.environ["VARNELO_INSTALLED_PROGRAM"]).read_bytes())
        self.assertFalse(self.drive_c(INSTALL_FOLDER).exists(), "installed twice")
        entry = self.uninstall_entry()
        self.assertEqual((entry["InstallLocation"], entry["DisplayIcon"]),
                         (folder, folder + r"\Varnelo.exe,0"))
        self.assertEqual(self.prefix.settings_file.read_bytes(),
                         b"[Settings]\r\npath1=C:\\x.exe\r\n")
        for place, path in self.shortcuts().items():
            with self.subTest(shortcut=place):
                self.assertEqual(shortcut.parse(path.read_bytes()).target.lower(),
                                 (folder + r"\Varnelo.exe").lower())
        self.start_installed_program(folder + r"\Varnelo.exe")

    def test_installing_and_uninstalling_are_refused_while_varnelo_runs(self):
        program = PLAIN_FOLDER + r"\Varnelo.exe"
        self.assertEqual(self.install("/D=" + PLAIN_FOLDER), 0)
        before = {path: path.stat().st_mtime_ns
                  for path in [self.drive_c(program), *self.shortcuts().values()]}
        running, _ = self.start_installed_program(program)

        self.assertEqual(self.install(), REFUSED)
        self.assertEqual(self.uninstall_in_place(PLAIN_FOLDER), REFUSED)
        self.assertEqual({path: path.stat().st_mtime_ns for path in before}, before)
        self.assertEqual(self.uninstall_entry()["DisplayName"], "Varnelo")

        # Not silent: a box says why, and closing it ends the installer.
        installer = self.start([WINE, self.program_path()], label="install-shown")
        box = wait.until(lambda: [b for b in self.boxes() if RUNNING_TEXT in b.texts], 60,
                         "the installer to say that Varnelo runs")
        self.screenshot("refused-while-running")
        self.assertEqual(len(box), 1, box)
        x11.key("Return")
        self.assertEqual(installer.wait_exit(INSTALL_TIMEOUT), REFUSED)
        self.assertTrue(running.running())

        # Once it has ended, the uninstaller goes ahead.
        running.stop()
        self.assertEqual(self.uninstall_in_place(PLAIN_FOLDER), 0)
        self.assertEqual(self.uninstall_entry(), {})

    def test_a_silent_uninstall_takes_away_what_was_installed_and_keeps_the_settings(self):
        self.assertEqual(self.install(), 0)
        settings = b"[Settings]\r\npath1=C:\\x.exe\r\n"
        self.prefix.settings_file.write_bytes(settings)
        quiet = self.uninstall_entry()["QuietUninstallString"]
        self.assertEqual(quiet, f'"{UNINSTALLER}" /S')

        # As Windows runs it: the uninstaller hands over to a copy of itself
        # and ends; the copy's work shows when the entry and folder are gone.
        self.assertEqual(self.run_windows(UNINSTALLER, "/S", label="uninstall"), 0)
        wait.until(lambda: not self.drive_c(INSTALL_FOLDER).exists() and
                   not self.uninstall_entry(), INSTALL_TIMEOUT, "the uninstall to finish")
        for place, path in self.shortcuts().items():
            with self.subTest(shortcut=place):
                self.assertFalse(path.exists())
        self.assertEqual(self.prefix.settings_file.read_bytes(), settings)

    def test_an_uninstall_leaves_files_it_did_not_install(self):
        self.assertEqual(self.install("/D=" + PLAIN_FOLDER), 0)
        mine = self.drive_c(PLAIN_FOLDER + r"\notes.txt")
        mine.write_text("the user's own file")
        self.assertEqual(self.uninstall_in_place(PLAIN_FOLDER), 0)
        # (The uninstaller itself may stay: it runs from there with `_?=`.)
        self.assertIn(self.installed(PLAIN_FOLDER),
                      (["notes.txt"], ["Uninstall.exe", "notes.txt"]))
        self.assertEqual(mine.read_text(), "the user's own file")
        self.assertEqual(self.uninstall_entry(), {})


if __name__ == "__main__":
    unittest.main()
