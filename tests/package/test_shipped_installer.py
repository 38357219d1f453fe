"""The installer that ships, read as a file (no Windows or Wine needed): a
32-bit Windows program whatever machine built it, asking for administrator
rights, showing the program's icon, and saying in its version resource which
program and version it installs. VARNELO_SHIPPED_INSTALLER names it."""

import os
import struct
import unittest
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import pe
import version_info

RT_ICON, RT_VERSION, RT_MANIFEST = 3, 16, 24
ASM_V3 = "{urn:schemas-microsoft-com:asm.v3}"


def icon_images(ico):
    """The images of an .ico file, as the bytes an RT_ICON resource holds."""
    _, _, count = struct.unpack_from("<HHH", ico)
    images = []
    for i in range(count):
        size, at = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
        images.append(ico[at:at + size])
    return images


class ShippedInstaller(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = Path(os.environ["VARNELO_SHIPPED_INSTALLER"])
        cls.exe = pe.PortableExecutable(cls.path.read_bytes())
        cls.resources = cls.exe.resources()

    def test_it_is_named_for_its_version_and_is_a_32_bit_gui_program(self):
        self.assertEqual(self.path.name, f"Varnelo-Setup-{os.environ['VARNELO_VERSION']}.exe")
        self.assertEqual((self.exe.machine, self.exe.magic, self.exe.subsystem),
                         (pe.MACHINE_I386, pe.MAGIC_PE32, pe.SUBSYSTEM_WINDOWS_GUI))

    def test_it_asks_for_administrator_rights(self):
        (manifest,) = [r.data for r in self.resources if r.type == RT_MANIFEST]
        level = ElementTree.fromstring(manifest).find(
            f".//{ASM_V3}requestedExecutionLevel")
        self.assertEqual(level.get("level"), "requireAdministrator")

    def test_it_shows_the_programs_icon(self):
        icon = (Path(os.environ["VARNELO_SOURCE_DIR"]) / "app/Varnelo.ico").read_bytes()
        shown = sorted(r.data for r in self.resources if r.type == RT_ICON)
        self.assertEqual(shown, sorted(icon_images(icon)))

    def test_its_version_resource_names_the_program_and_version_in_chinese(self):
        (data,) = [r.data for r in self.resources if r.type == RT_VERSION]
        info = version_info.parse(data)
        version = os.environ["VARNELO_VERSION"]
        self.assertEqual(info.product_version,
                         tuple(int(part) for part in version.split(".")) + (0,))
        self.assertEqual(info.translations, [(0x0804, 1200)])
        strings = info.strings["080404b0"]
        self.assertEqual((strings["ProductName"], strings["ProductVersion"],
                          strings["CompanyName"]),
                         ("Varnelo", version, os.environ["VARNELO_PUBLISHER"]))
        self.assertIn("安装程序", strings["FileDescription"])


if __name__ == "__main__":
    unittest.main()
