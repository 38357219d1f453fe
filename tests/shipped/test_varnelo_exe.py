"""What ships: build/windows/Varnelo.exe read as a file, on any machine (no
Windows or Wine needed). It must be what the service's users can run: a 32-bit
GUI program for Windows 7 and later, carrying exactly its resources and its
manifest, and needing nothing but DLLs that Windows 7 has, and saying which
version of the program it is."""

import os
import struct
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pe
import version_info

RT_ICON, RT_VERSION, RT_GROUP_ICON, RT_MANIFEST = 3, 16, 14, 24
NEUTRAL, CHINESE_PRC = 0x0000, 0x0804  # LANGUAGE 0,0 and LANG_CHINESE/SUBLANG_CHINESE_SIMPLIFIED

# DLLs of a Windows 7 installation that a program like this may import. Not
# windowscodecs.dll: the program decodes its GIF pictures itself, and loading
# WIC would delay the first window. Not comctl32.dll: the program loads the
# common controls with its first box or dialog. Which functions it imports
# exactly is test_imports.py's check.
WINDOWS_7_DLLS = {
    "advapi32.dll", "comdlg32.dll", "crypt32.dll", "dwmapi.dll", "gdi32.dll",
    "gdiplus.dll", "imm32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll",
    "shell32.dll", "shlwapi.dll", "urlmon.dll", "user32.dll", "usp10.dll", "uxtheme.dll",
    "version.dll", "wininet.dll", "winmm.dll", "ws2_32.dll",
}
# Functions of those DLLs that came after Windows 7, which a newer toolchain or
# runtime can pull in unnoticed; Windows 7 would refuse to start the program.
AFTER_WINDOWS_7 = {
    "GetSystemTimePreciseAsFileTime", "CreateFile2", "CopyFile2", "WaitOnAddress",
    "WakeByAddressSingle", "WakeByAddressAll", "GetCurrentThreadStackLimits",
    "SetThreadDescription", "GetThreadDescription", "InitializeSynchronizationBarrier",
    "EnterSynchronizationBarrier", "GetPackageFamilyName", "GetCurrentPackageId",
    "GetDpiForWindow", "GetDpiForSystem", "SetProcessDpiAwarenessContext",
    "SetThreadDpiAwarenessContext", "AdjustWindowRectExForDpi", "GetSystemMetricsForDpi",
    "SystemParametersInfoForDpi", "EnableNonClientDpiScaling", "CreateRemoteThreadEx2",
}

EXPECTED_RESOURCES = {
    (RT_MANIFEST, 1, NEUTRAL),
    (RT_GROUP_ICON, "MAINICON", NEUTRAL),
    *((RT_ICON, number, NEUTRAL) for number in range(1, 6)),  # 256, 128, 48, 32, 16
    ("GIF", "GIF0", CHINESE_PRC),
    (RT_VERSION, 1, CHINESE_PRC),
    *(("BMP", name, CHINESE_PRC)
      for name in ("IMAGE1", "IMAGE2", "IMAGE3", "IMAGE4", "IMAGE5", "BROWSEGLYPH")),
}
VOS_NT_WINDOWS32, VFT_APP = 0x40004, 1
UNICODE_CODE_PAGE = 1200
ASM_V1 = "{urn:schemas-microsoft-com:asm.v1}"
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


class ShippedExecutable(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = Path(os.environ["VARNELO_EXE"])
        cls.exe = pe.PortableExecutable(cls.path.read_bytes())
        cls.source = Path(os.environ["VARNELO_SOURCE_DIR"])
        cls.version = os.environ["VARNELO_VERSION"]  # the CMake project's

    def test_it_is_a_32_bit_gui_program_that_windows_7_loads(self):
        self.assertEqual(self.exe.machine, pe.MACHINE_I386)
        self.assertEqual(self.exe.magic, pe.MAGIC_PE32)
        self.assertEqual(self.exe.subsystem, pe.SUBSYSTEM_WINDOWS_GUI)
        # Windows 7 is version 6.1; a higher version in the header is refused.
        self.assertLessEqual(self.exe.subsystem_version, (6, 1))
        self.assertLessEqual(self.exe.os_version, (6, 1))

    def test_it_imports_only_dlls_and_functions_that_windows_7_has(self):
        imports = self.exe.imports()
        self.assertIn("kernel32.dll", {dll.lower() for dll in imports})
        for dll, functions in imports.items():
            with self.subTest(dll=dll):
                self.assertIn(dll.lower(), WINDOWS_7_DLLS)
                self.assertEqual(sorted(AFTER_WINDOWS_7.intersection(functions)), [])

    def test_it_carries_exactly_its_resources(self):
        found = {(r.type, r.name, r.language) for r in self.exe.resources()}
        self.assertEqual(found, EXPECTED_RESOURCES)
        by_name = {(r.type, r.name): r.data for r in self.exe.resources()}
        pictures = [("GIF", "GIF0", "loading.gif"), ("BMP", "BROWSEGLYPH", "browse-glyph.bmp"),
                    *(("BMP", f"IMAGE{n}", f"image{n}.bmp") for n in range(1, 6))]
        for kind, name, file in pictures:
            with self.subTest(name=name):
                self.assertEqual(by_name[(kind, name)],
                                 (self.source / "resources" / file).read_bytes())

    def test_its_manifest_asks_for_common_controls_6_and_the_callers_rights(self):
        (manifest,) = [r.data for r in self.exe.resources() if r.type == RT_MANIFEST]
        self.assertEqual(manifest, (self.source / "app/windows/Varnelo.manifest").read_bytes())
        root = ElementTree.fromstring(manifest)
        controls = root.find(f"{ASM_V1}dependency/{ASM_V1}dependentAssembly/"
                             f"{ASM_V1}assemblyIdentity")
        self.assertEqual((controls.get("name"), controls.get("version")),
                         ("Microsoft.Windows.Common-Controls", "6.0.0.0"))
        # asInvoker: never elevated, and no file virtualisation either.
        level = root.find(f"{ASM_V3}trustInfo/{ASM_V3}security/{ASM_V3}requestedPrivileges/"
                          f"{ASM_V3}requestedExecutionLevel")
        self.assertEqual((level.get("level"), level.get("uiAccess")), ("asInvoker", "false"))

    def test_its_version_resource_names_the_program_and_its_version_in_chinese(self):
        (data,) = [r.data for r in self.exe.resources() if r.type == RT_VERSION]
        info = version_info.parse(data)
        number = tuple(int(part) for part in self.version.split(".")) + (0,)
        self.assertEqual(info.file_version, number)
        self.assertEqual(info.product_version, number)
        self.assertEqual((info.file_os, info.file_type), (VOS_NT_WINDOWS32, VFT_APP))
        # Chinese (PRC) with Unicode strings: one table, announced as the
        # translation Explorer looks for.
        self.assertEqual(info.translations, [(CHINESE_PRC, UNICODE_CODE_PAGE)])
        self.assertEqual(list(info.strings), ["080404b0"])
        strings = info.strings["080404b0"]
        expected = {"ProductName": "Varnelo", "FileVersion": self.version,
                    "ProductVersion": self.version, "OriginalFilename": "Varnelo.exe",
                    "InternalName": "Varnelo"}
        for name, value in expected.items():
            with self.subTest(name=name):
                self.assertEqual(strings.get(name), value)
        for name in ("FileDescription", "CompanyName"):
            with self.subTest(name=name):
                self.assertTrue(strings.get(name, "").strip(), f"{name} is empty")
        # Read back from UTF-16, the Chinese description survived the resource compiler.
        self.assertIn("在线交易", strings["FileDescription"])


class VersionInfoReader(unittest.TestCase):
    """The reader refuses what is not a version resource rather than
    reading nonsense out of it."""

    def test_damaged_resources_are_refused(self):
        key = "VS_VERSION_INFO".encode("utf-16-le") + b"\0\0"
        cases = {
            "empty": b"",
            "length past the end": struct.pack("<HHH", 400, 0, 0) + key,
            "another root": struct.pack("<HHH", 6 + 8, 0, 1) + "ABC".encode("utf-16-le") + b"\0\0",
            "fixed info without its signature": (struct.pack("<HHH", 40 + 52, 52, 0) + key +
                                                 b"\0\0" + bytes(52)),
        }
        for name, data in cases.items():
            with self.subTest(name=name):
                with self.assertRaises(version_info.BadVersionInfo):
                    version_info.parse(data)


if __name__ == "__main__":
    unittest.main()
