"""A login survives a restart, as with the Windows browser control: a cookie
with Max-Age and the site's storage (local storage, IndexedDB) are there when
the program starts again, a session cookie is not. They are kept under
$XDG_DATA_HOME/varnelo, the cache under $XDG_CACHE_HOME/varnelo, both the
user's alone."""

import os
import stat
import unittest

from e2e.portal import button_page
from e2e.varnelo import CLOSE_BUTTON, VarneloTestCase, centre

# Each visit notes what it finds in the site's storage, then adds one to it.
SCRIPT = """
  function database() {
    return new Promise((resolve, reject) => {
      const opening = indexedDB.open("portal", 1);
      opening.onupgradeneeded = () => opening.result.createObjectStore("visits");
      opening.onsuccess = () => resolve(opening.result);
      opening.onerror = () => reject(opening.error);
    });
  }
  function done(request) {
    return new Promise((resolve, reject) => {
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
  }
  (async () => {
    try {
      const db = await database();
      const local = localStorage.getItem("visits") ?? "none";
      const indexed = await done(db.transaction("visits").objectStore("visits").get("count"));
      await note({found: "yes", local, indexed: indexed ?? "none"});
      localStorage.setItem("visits", String(Number(local === "none" ? 0 : local) + 1));
      const writing = db.transaction("visits", "readwrite");
      writing.objectStore("visits").put(String(Number(indexed ?? 0) + 1), "count");
      await new Promise((resolve, reject) => {
        writing.oncomplete = resolve;
        writing.onerror = () => reject(writing.error);
      });
      note({stored: "yes"});
    } catch (error) {
      note({error: String(error)});
    }
  })();
"""
COOKIES = [("Set-Cookie", "login=kept; Max-Age=31536000; Path=/; HttpOnly"),
           ("Set-Cookie", "visit=this-run; Path=/")]


class Sessions(VarneloTestCase):
    def run_once(self):
        """One run of the program: what its page found, once it has stored
        its visit; then closed with its close button."""
        before = len(self.portal.notes())
        program, window = self.start_varnelo()
        self.wait_for_page(window)
        self.portal.wait_for_note("stored")
        notes = self.portal.notes()[before:]
        self.assertNotIn("error", notes[-1])
        self.click_at(window, centre(CLOSE_BUTTON))
        self.assertEqual(program.wait_exit(), 0)
        return next(n for n in notes if "found" in n)

    def cookies_sent(self, path):
        return [r.headers.get("cookie") for r in self.portal.requests_for(path)]

    def test_persistent_cookies_and_site_storage_survive_a_restart_and_session_cookies_do_not(self):
        self.portal = self.start_portal(page=button_page([], SCRIPT), page_headers=COOKIES)

        first = self.run_once()
        self.assertEqual(first, {"found": "yes", "local": "none", "indexed": "none"})
        # While it runs, it sends both.
        self.assertEqual(self.cookies_sent("/"), [None])
        self.assertEqual(sorted(self.cookies_sent("/loaded")[0].split("; ")),
                         ["login=kept", "visit=this-run"])

        second = self.run_once()
        self.assertEqual(second, {"found": "yes", "local": "1", "indexed": "1"})
        self.assertEqual(self.cookies_sent("/")[1], "login=kept")

        data, cache = self.user.data / "varnelo", self.user.cache / "varnelo"
        self.assertTrue((data / "cookies.sqlite").is_file())
        self.assertTrue(any(cache.iterdir()), "nothing in the cache folder")
        # Nothing in the engine's own shared places (the graphics driver keeps
        # a cache of its own).
        self.assertEqual(sorted(p.name for p in self.user.data.iterdir()), ["varnelo"])
        self.assertFalse((self.user.cache / "webkitgtk").exists())

    def test_site_data_the_engine_writes_while_it_runs_is_the_users_alone(self):
        self.portal = self.start_portal(page=button_page([], SCRIPT), page_headers=COOKIES)
        self.run_once()  # under umask 022, as the harness starts every program
        data, cache = self.user.data / "varnelo", self.user.cache / "varnelo"
        self.assertTrue((data / "cookies.sqlite").is_file())
        found = []
        for folder in (data, cache):
            found.append(folder)
            found.extend(path for path in folder.rglob("*") if not path.is_symlink())
        self.assertGreater(len(found), 5, "the engine wrote nothing")
        wrong = {str(path.relative_to(self.user.home)): oct(stat.S_IMODE(path.stat().st_mode))
                 for path in found
                 if stat.S_IMODE(path.stat().st_mode) != (0o700 if path.is_dir() else 0o600)}
        self.assertEqual(wrong, {}, "open to others (folders must be 0700, files 0600)")

    def test_site_data_left_open_to_others_is_made_private(self):
        self.portal = self.start_portal(page=button_page([], SCRIPT), page_headers=COOKIES)
        # As an earlier version left them under umask 022.
        planted = []
        for base in (self.user.data, self.user.cache):
            folder = base / "varnelo" / "storage"
            folder.mkdir(parents=True)
            (folder / "entry").write_bytes(b"site data\n")
            for path, mode in ((base / "varnelo", 0o755), (folder, 0o755),
                               (folder / "entry", 0o644)):
                os.chmod(path, mode)
                planted.append(path)

        self.run_once()
        for path in planted:
            with self.subTest(str(path.relative_to(self.user.home))):
                wanted = 0o700 if path.is_dir() else 0o600
                self.assertEqual(oct(stat.S_IMODE(path.stat().st_mode)), oct(wanted))


if __name__ == "__main__":
    unittest.main()
