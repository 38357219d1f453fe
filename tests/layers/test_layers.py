"""The framework's libraries import only downwards: every quoted include of a
library's sources names a header of its own or of a library below it, never
one of a library above it (the forms API in framework/include, the program).

The compiler enforces this through each library's include folders; this test
reads the sources instead, so that a folder added to the wrong library, or a
relative path around the folders, shows up as the file and include at fault.
"""

import os
import re
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("VARNELO_SOURCE_DIR", Path(__file__).resolve().parents[2]))
FRAMEWORK = SOURCE_DIR / "framework"
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# Each library: its source folders, its public include folders, and the
# libraries it builds on. A library's private headers sit beside the sources
# that include them.
LIBRARIES = {
    "vcl_base": (["base"], ["base/include"], []),
    "vcl_os": (["os"], ["os/include"], ["vcl_base"]),
    "vcl_graphics": (["graphics"], ["graphics/include"], ["vcl_base", "vcl_os"]),
    "vcl_profile": (["profile"], ["profile/include"], ["vcl_base", "vcl_os"]),
    "vcl": (
        ["include", "model", "gtk", "win32", "headless"],
        ["include"],
        ["vcl_graphics", "vcl_profile"],
    ),
}
# In vcl, each backend sees its own folder by name (and the headless one its
# public header); the model's own headers are named "model/...".
BACKEND_ROOTS = {"gtk": ["gtk"], "win32": ["win32"], "headless": ["headless", "headless/include"]}


def below(library):
    """The library and every library under it."""
    found = [library]
    for lower in LIBRARIES[library][2]:
        found += [l for l in below(lower) if l not in found]
    return found


def resolves(library, source, name):
    roots = [source.parent]
    for lib in below(library):
        roots += [FRAMEWORK / folder for folder in LIBRARIES[lib][1]]
    if library == "vcl":
        for backend, folders in BACKEND_ROOTS.items():
            if FRAMEWORK / backend in source.parents:
                roots += [FRAMEWORK / folder for folder in folders]
        if name.startswith("model/"):
            roots.append(FRAMEWORK)
    return any((root / name).is_file() for root in roots)


def sources(library):
    for folder in LIBRARIES[library][0]:
        for path in sorted((FRAMEWORK / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path


def misplaced_includes(library):
    """(source, include) for every include found in none of the library's
    own folders or those below it."""
    wrong = []
    for source in sources(library):
        for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if not resolves(library, source, name):
                wrong.append((str(source.relative_to(SOURCE_DIR)), name))
    return wrong


class LayersTest(unittest.TestCase):
    def test_each_library_includes_only_its_own_headers_and_those_below(self):
        for library in LIBRARIES:
            with self.subTest(library=library):
                self.assertTrue(any(sources(library)), f"{library} has no sources")
                self.assertEqual(misplaced_includes(library), [])


if __name__ == "__main__":
    unittest.main()
