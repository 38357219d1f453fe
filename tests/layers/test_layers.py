"""The framework's libraries import only downwards: every quoted include of a
library's sources names a header of its own or of a library below it, never
one of a library above it (the forms API in framework/model/include, the program).

The compiler enforces this through each library's include folders; this test
reads the sources instead, so that a folder added to the wrong library, or a
relative path around the folders, shows up as the file and include at fault:
an include counts only where it stays inside the folder it was found from (a
"../" that climbs out of the including library's folder, or out of another
library's include folder, finds nothing).
"""

import os
import re
import tempfile
import unittest
from pathlib import Path

SOURCE_DIR = Path(os.environ.get("VARNELO_SOURCE_DIR", Path(__file__).resolve().parents[2]))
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
        ["model", "gtk", "win32", "headless"],
        ["model/include"],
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


def own_folder(framework, library, source):
    """The source folder of `library` that holds `source`."""
    return next(framework / folder for folder in LIBRARIES[library][0]
                if framework / folder in source.parents)


def search_folders(framework, library, source, name):
    """Where the compiler may find `name` included from `source`: pairs of a
    folder to look in and the folder the header must lie in."""
    folders = [(source.parent, own_folder(framework, library, source))]
    for lib in below(library):
        folders += [(framework / f, framework / f) for f in LIBRARIES[lib][1]]
    if library == "vcl":
        for backend, roots in BACKEND_ROOTS.items():
            if framework / backend in source.parents:
                folders += [(framework / f, framework / f) for f in roots]
        if name.startswith("model/"):
            folders.append((framework, framework / "model"))
    return folders


def inside(folder, name, fence):
    """`name` looked up from `folder`, when no step of it leaves `fence`."""
    path = folder
    for part in Path(name).parts:
        path = path.parent if part == ".." else path / part
        if not path.is_relative_to(fence):
            return None
    return path


def resolves(framework, library, source, name):
    for folder, fence in search_folders(framework, library, source, name):
        header = inside(folder, name, fence)
        if header is not None and header.is_file():
            return True
    return False


def sources(framework, library):
    for folder in LIBRARIES[library][0]:
        for path in sorted((framework / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                yield path


def misplaced_includes(framework, library):
    """(source, include) for every include found in none of the library's
    own folders or those below it; sources relative to the framework's
    parent."""
    wrong = []
    for source in sources(framework, library):
        for name in INCLUDE.findall(source.read_text(encoding="utf-8")):
            if not resolves(framework, library, source, name):
                wrong.append((source.relative_to(framework.parent).as_posix(), name))
    return wrong


class LayersTest(unittest.TestCase):
    def test_each_library_includes_only_its_own_headers_and_those_below(self):
        framework = SOURCE_DIR / "framework"
        for library in LIBRARIES:
            with self.subTest(library=library):
                self.assertTrue(any(sources(framework, library)), f"{library} has no sources")
                self.assertEqual(misplaced_includes(framework, library), [])


class CheckerTest(unittest.TestCase):
    """The checker on a small made-up framework: one header of each kind, and
    includes that reach them the right way and the wrong way."""

    HEADERS = ["base/include/vcl/types.h", "os/include/vcl/sysutils.h", "os/posix/iconv.h",
               "os/common/paths.h", "profile/profile_text.h", "model/include/vcl/forms.h",
               "model/backend.h", "gtk/peers.h", "gtk/web/link_rules.h",
               "win32/unique_handle.h"]
    CASES = [
        # (the including file, the include, found)
        ("os/posix/codepage.cpp", "vcl/types.h", True),
        ("os/posix/codepage.cpp", "iconv.h", True),
        ("os/posix/codepage.cpp", "../common/paths.h", True),  # within vcl_os
        ("os/posix/codepage.cpp", "../../profile/profile_text.h", False),  # vcl_profile is above
        ("os/posix/codepage.cpp", "../../base/include/vcl/types.h", False),  # around the folders
        ("os/posix/codepage.cpp", "vcl/forms.h", False),
        ("profile/profile_file.cpp", "vcl/sysutils.h", True),
        ("profile/profile_file.cpp", "../os/posix/iconv.h", False),  # vcl_os's private header
        ("profile/profile_file.cpp", "vcl/../../posix/iconv.h", False),  # out of an include folder
        ("model/forms.cpp", "model/backend.h", True),
        ("model/forms.cpp", "vcl/forms.h", True),
        ("model/forms.cpp", "../gtk/peers.h", False),  # a backend, from the model
        ("model/forms.cpp", "model/../gtk/peers.h", False),
        ("model/forms.cpp", "peers.h", False),
        ("gtk/web/browser_view.cpp", "peers.h", True),
        ("gtk/web/browser_view.cpp", "link_rules.h", True),
        ("gtk/web/browser_view.cpp", "../peers.h", True),  # within the backend
        ("gtk/web/browser_view.cpp", "../../win32/unique_handle.h", False),  # another backend
        ("gtk/web/browser_view.cpp", "unique_handle.h", False),
    ]

    def test_an_include_counts_only_inside_its_library_and_the_include_folders_below(self):
        with tempfile.TemporaryDirectory() as root:
            framework = Path(root) / "framework"
            for header in self.HEADERS:
                (framework / header).parent.mkdir(parents=True, exist_ok=True)
                (framework / header).write_text("#pragma once\n")
            library_of = {folder: library for library, (folders, _, _) in LIBRARIES.items()
                          for folder in folders}
            for source, name, found in self.CASES:
                with self.subTest(source=source, include=name):
                    path = framework / source
                    path.parent.mkdir(parents=True, exist_ok=True)
                    path.write_text(f'#include "{name}"\n')
                    library = library_of[source.split("/")[0]]
                    expected = [] if found else [(f"framework/{source}", name)]
                    self.assertEqual(misplaced_includes(framework, library), expected)
                    path.unlink()


if __name__ == "__main__":
    unittest.main()
