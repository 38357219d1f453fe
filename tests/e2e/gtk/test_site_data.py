"""What sites store cannot fill the user's disk, and cannot stand in for the
program's own pages: a page writing IndexedDB without end on a home of its
own (1 GiB: the engine counts a volume's size in whole GiB) is refused while
most of it is still free; a service worker the portal
registered in an earlier run does not answer when the portal is down."""

import os
import subprocess
import unittest
from pathlib import Path

from e2e import wait
from e2e.portal import Response, button_page
from e2e.varnelo import VarneloTestCase

HOME_SIZE_MIB = 1024

FILL_SCRIPT = """
  (async () => {
    const db = await new Promise((done, failed) => {
      const request = indexedDB.open("fill", 1);
      request.onupgradeneeded = () => request.result.createObjectStore("chunks");
      request.onsuccess = () => done(request.result);
      request.onerror = () => failed(request.error);
    });
    const chunk = new Uint8Array(1 << 20);
    let written = 0;
    for (let i = 0; i < 1024; ++i) {
      for (let at = 0; at < chunk.length; at += 65536) {
        crypto.getRandomValues(chunk.subarray(at, at + 65536));  // nothing to compress
      }
      try {
        await new Promise((done, failed) => {
          const transaction = db.transaction("chunks", "readwrite");
          transaction.objectStore("chunks").put(chunk.slice().buffer, i);
          transaction.oncomplete = done;
          transaction.onabort = () => failed(transaction.error);
        });
      } catch (error) {
        note({written, error: error ? error.name : "aborted"});
        return;
      }
      written += chunk.length;
    }
    note({written, error: "none"});
  })().catch(error => note({written: -1, error: String(error)}));
"""

WORKER = b"""
self.addEventListener("install", () => self.skipWaiting());
self.addEventListener("activate", event => event.waitUntil(self.clients.claim()));
self.addEventListener("fetch", event => {
  const url = new URL(event.request.url);
  if (event.request.mode === "navigate" || url.pathname === "/worker-probe") {
    event.respondWith(new Response(
      "<!doctype html><body style='background:#c00000'>worker</body>",
      {headers: {"Content-Type": "text/html"}}));
  }
});
"""

REGISTER_SCRIPT = """
  (async () => {
    await navigator.serviceWorker.register("/worker.js");
    if (!navigator.serviceWorker.controller) {
      await new Promise(done =>
          navigator.serviceWorker.addEventListener("controllerchange", done));
    }
    const text = await (await fetch("/worker-probe")).text();
    note({worker: text.includes("worker") ? "answers" : "absent"});
  })().catch(error => note({worker: "failed: " + error}));
"""


def files_containing(folder, data):
    found = []
    for path in Path(folder).rglob("*"):
        try:
            if path.is_file() and data in path.read_bytes():
                found.append(path)
        except OSError:
            pass
    return found


class SiteData(VarneloTestCase):
    def test_a_page_cannot_fill_a_small_home(self):
        if os.geteuid() != 0 or subprocess.run(["unshare", "--mount", "true"],
                                               capture_output=True).returncode != 0:
            self.skipTest("a small home takes a mount namespace of its own, as root")
        home = self.user.home
        # The home, a small file system of its own in the program's own mount
        # namespace: what the page writes goes nowhere else.
        script = (f'mount -t tmpfs -o size={HOME_SIZE_MIB}m,mode=0700 varnelo-home "$1" && '
                  'shift && exec "$@"')
        portal = self.start_portal(page=button_page([], FILL_SCRIPT))
        program, window = self.start_varnelo(
            argv=["unshare", "--mount", "sh", "-c", script, "sh", str(home),
                  str(self.program_path())])
        note = portal.wait_for_note("written", timeout=240)
        self.assertEqual(note["error"], "QuotaExceededError", note)
        written = int(note["written"])
        self.assertGreater(written, 0, "nothing could be stored at all")
        disk = os.statvfs(f"/proc/{program.pid}/root{home}")
        free = disk.f_bavail * disk.f_frsize
        size = disk.f_blocks * disk.f_frsize
        self.assertGreater(free, size * 0.9, f"{written} bytes stored, {free} of {size} free")
        self.assertTrue(program.running())

    def test_a_service_worker_of_an_earlier_run_does_not_answer_for_a_portal_that_is_down(self):
        routes = {"/worker.js": Response(headers=[("Content-Type", "text/javascript")],
                                         body=WORKER)}
        portal = self.start_portal(page=button_page([], REGISTER_SCRIPT), routes=routes)
        program, window = self.start_varnelo()
        self.wait_for_page(window)
        worker = portal.wait_for_note("worker")["worker"]
        if worker.startswith("failed"):
            self.skipTest(f"the engine has no service workers here ({worker})")
        self.assertEqual(worker, "answers")
        program.stop()
        portal.stop()
        # The worker is stored for the next run.
        wait.until(lambda: files_containing(self.user.data, b"/worker.js"), 30,
                   "the worker's registration on disk")

        program, window = self.start_varnelo()
        page = wait.until(lambda: next(iter(self.user.shown_error_pages()), None), 30,
                          "our error page")
        self.assertIn("服务暂时无法访问", page["text"])
        self.assertTrue(program.running())


if __name__ == "__main__":
    unittest.main()
