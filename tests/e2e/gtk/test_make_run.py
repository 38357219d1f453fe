"""`make run` on a machine with no display, as CI and a new user over SSH meet
it: scripts/run-linux makes a virtual display of its own, shows the demo
portal, saves a screenshot of the loading animation and one of the page, and
closes the program with its close button. The build tree is the one under
test (VARNELO_BUILD_DIR)."""

import os
import struct
import subprocess
import sys
import unittest
from pathlib import Path

from e2e.varnelo import WINDOW

RUN_LINUX = Path(__file__).resolve().parents[3] / "scripts/run-linux"


def png_size(path):
    """(width, height) from a PNG file's header."""
    header = Path(path).read_bytes()[:24]
    if header[:8] != b"\x89PNG\r\n\x1a\n":
        raise AssertionError(f"{path} is not a PNG file")
    return struct.unpack(">II", header[16:24])


class MakeRun(unittest.TestCase):
    def test_with_no_display_it_shows_the_demo_page_saves_screenshots_and_closes(self):
        build = Path(os.environ["VARNELO_BUILD_DIR"])
        out = build / "run"
        env = {name: value for name, value in os.environ.items() if name != "DISPLAY"}
        done = subprocess.run([sys.executable, str(RUN_LINUX), str(build)], env=env,
                              stdin=subprocess.DEVNULL, capture_output=True, text=True,
                              timeout=240)
        said = f"stdout:\n{done.stdout}\nstderr:\n{done.stderr}"
        self.assertEqual(done.returncode, 0, said)
        self.assertIn("using a virtual one", done.stdout, said)
        self.assertIn("the program ended with 0", done.stdout, said)
        for name in ("varnelo-loading.png", "varnelo-page.png"):
            with self.subTest(name):
                self.assertIn(str(out / name), done.stdout, said)
                self.assertEqual(png_size(out / name), (WINDOW.width, WINDOW.height))


if __name__ == "__main__":
    unittest.main()
