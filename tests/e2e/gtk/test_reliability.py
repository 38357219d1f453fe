"""Reliability: a started client never holds the program's instance lock, and
the program works with a read-only home (its cache and data folders too) whose
config folder has no settings folder yet. (Twenty copies at once: test_single_instance.)"""

import os
import signal
import unittest

from e2e import wait
from e2e.program import install_client, process_alive, read_only_home, writable_folders
from e2e.varnelo import CLOSE_BUTTON, LAUNCH_BUTTON, VarneloTestCase, centre


def files_under(folder):
    return sorted(str(path.relative_to(folder)) for path in folder.rglob("*"))


class Reliability(VarneloTestCase):
    def setUp(self):
        super().setUp()
        self.record = self.user.root / "client-started"  # outside HOME
        self.start_portal()

    def test_a_started_client_does_not_keep_the_lock(self):
        client = install_client(self.user.root / "apps" / "client", self.fixture("stay-running"))
        self.user.settings_file.parent.mkdir(parents=True)
        self.user.settings_file.write_bytes(f"[Settings]\r\npath1={client}\r\n".encode())
        env = self.user.environment(VARNELO_CLIENT_RECORD=self.record)
        first, window = self.start_varnelo(env)

        self.click_at(window, centre(LAUNCH_BUTTON))
        pid_file = self.record.with_name(self.record.name + ".pid")
        client_pid = int(wait.until(lambda: pid_file.exists() and pid_file.read_text(), 10,
                                    "the client to start"))
        self.addCleanup(lambda: process_alive(client_pid) and os.kill(client_pid, signal.SIGKILL))
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(first.wait_exit(), 0)
        self.assertTrue(process_alive(client_pid))

        second, _ = self.start_varnelo(env)  # its main window: it took the lock
        self.assertTrue(process_alive(client_pid))

    def test_works_with_a_read_only_home_and_no_settings_folder_yet(self):
        client = install_client(self.user.program_files / "VUVIDe2.1" / "DidAzize.exe",
                                self.fixture("record-start"))
        home = self.user.home
        before = files_under(home)
        prefix = read_only_home(self.user)
        if prefix is None:
            self.skipTest("no way to make HOME read-only for root here (unshare --mount)")
        folders = [home, self.user.config, self.user.cache, self.user.data, home / ".local",
                   self.user.wine_prefix]
        self.assertEqual(writable_folders(prefix, folders), [self.user.config],
                         "only the config folder may take files")
        # Settings, caches and the Wine prefix at their default places in HOME.
        env = self.user.environment(XDG_CONFIG_HOME=None, XDG_CACHE_HOME=None,
                                    XDG_DATA_HOME=None, WINEPREFIX=None,
                                    VARNELO_CLIENT_RECORD=self.record)
        program, window = self.start_varnelo(env, prefix + [self.program_path()])
        self.wait_for_page(window)

        self.click_at(window, centre(LAUNCH_BUTTON))
        wait.until(self.record.exists, 10, "the client to start")
        self.assertEqual(self.record.read_text().splitlines(), [str(client.parent), str(client)])
        settings = home / ".config" / "varnelo" / "option.ini"
        wait.until(settings.exists, 10, "option.ini to be written")
        self.assertEqual(settings.read_bytes(), f"[Settings]\r\npath1={client}\r\n".encode())
        self.assertEqual(files_under(home),
                         sorted(before + [".config/varnelo", ".config/varnelo/option.ini"]))
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
