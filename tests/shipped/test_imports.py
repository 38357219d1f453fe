"""What a Windows build imports, function by function, is exactly the list
kept for its architecture (imports-i386.txt for the shipped 32-bit program,
imports-x86_64.txt for the 64-bit build): a new import, or a library the
program is meant to load on first use linked after all, is a reviewed change
of that list, not something a toolchain or a new call slips in."""

import os
import tempfile
import unittest
from pathlib import Path

import imports
import pe

# Loaded on first use, never linked: the common controls (their start-up
# costs a noticeable part of the program's), the shell and OLE Automation
# (only the launch button and the browser control need them), and the
# accessibility library (only when a screen reader asks).
LOADED_ON_FIRST_USE = {"comctl32.dll", "shell32.dll", "shlwapi.dll", "oleaut32.dll",
                       "oleacc.dll"}


class ImportedFunctions(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = Path(os.environ["VARNELO_EXE"])
        cls.exe = pe.PortableExecutable(cls.path.read_bytes())
        cls.machine = imports.machine_name(cls.exe)
        cls.list = imports.list_path(cls.machine)

    def test_they_are_exactly_the_listed_functions(self):
        added, removed = imports.differences(imports.read_list(self.list),
                                             imports.of_program(self.exe))
        if added or removed:
            self.fail(
                f"{self.path.name} does not import what {self.list.name} lists.\n"
                f"Imported, not in the list:\n    " + "\n    ".join(added or ["(none)"]) +
                f"\nIn the list, no longer imported:\n    " + "\n    ".join(removed or ["(none)"]) +
                "\nIf the change is meant, check that every new function exists on Windows 7 "
                f"and rewrite the list:\n    python3 tests/shipped/imports.py {self.path} "
                f"> tests/shipped/{self.list.name}")

    def test_no_library_loaded_on_first_use_is_linked(self):
        linked = set(imports.of_program(self.exe))
        self.assertEqual(sorted(LOADED_ON_FIRST_USE & linked), [])
        self.assertEqual(sorted(LOADED_ON_FIRST_USE & set(imports.read_list(self.list))), [])


class ImportList(unittest.TestCase):
    """The list's reader and the comparison, on lists made up here."""

    def test_differences_name_each_added_and_removed_function_and_dll(self):
        listed = {"kernel32.dll": {"Sleep", "ExitProcess"}, "user32.dll": {"MessageBoxW"}}
        cases = [
            ("the same", listed, [], []),
            ("a new function", {**listed, "kernel32.dll": {"Sleep", "ExitProcess", "CreateFile2"}},
             ["kernel32.dll CreateFile2"], []),
            ("a function gone", {**listed, "kernel32.dll": {"Sleep"}},
             [], ["kernel32.dll ExitProcess"]),
            ("a new DLL", {**listed, "comctl32.dll": {"#17"}},
             ["comctl32.dll #17", "comctl32.dll (the DLL)"], []),
            ("a DLL gone", {"kernel32.dll": listed["kernel32.dll"]},
             [], ["user32.dll (the DLL)", "user32.dll MessageBoxW"]),
        ]
        for name, found, added, removed in cases:
            with self.subTest(name):
                self.assertEqual(imports.differences(listed, found), (added, removed))

    def test_a_written_list_reads_back_the_same(self):
        found = {"kernel32.dll": {"Sleep", "ExitProcess"}, "msvcrt.dll": {"_iob", "#12"}}
        with tempfile.TemporaryDirectory() as folder:
            path = Path(folder) / "imports-i386.txt"
            path.write_text(imports.format_list(found, "i386"), encoding="utf-8")
            self.assertEqual(imports.read_list(path), found)


if __name__ == "__main__":
    unittest.main()
