#!/usr/bin/env python3
"""test_deb.py PACKAGE_DIR: checks PACKAGE_DIR/varnelo_<version>_amd64.deb.

Read as a file (any user): its control fields, the files it installs with
their owners and modes, the program stripped, the icons of their sizes, the
documents Debian asks for, and lintian's verdict. Installed and removed in a
throwaway Debian 12 root (root only): apt resolves its dependencies, the
program is on PATH and can load its libraries, the desktop entry validates,
and a purge leaves none of its files behind.

Exit status: 0 all passed, 1 a test failed, 77 what ran passed but the
install test could not run here (it says why).
"""

import gzip
import hashlib
import os
import re
import shutil
import subprocess
import sys
import time
import unittest
from pathlib import Path

sys.dont_write_bytecode = True  # nothing written next to the sources
import deb_file  # noqa: E402
import elf  # noqa: E402
import throwaway_root  # noqa: E402

SOURCE = Path(__file__).resolve().parents[2]
PACKAGE_DIR = None  # set from the command line
ICON_SIZES = (16, 32, 48, 128, 256)
PROGRAM = "/usr/bin/varnelo"
DESKTOP_ENTRY = "/usr/share/applications/varnelo.desktop"
EXPECTED_FILES = {
    PROGRAM: 0o755,
    DESKTOP_ENTRY: 0o644,
    "/usr/share/man/man1/varnelo.1.gz": 0o644,
    "/usr/share/doc/varnelo/copyright": 0o644,
    "/usr/share/doc/varnelo/changelog.gz": 0o644,
    **{f"/usr/share/icons/hicolor/{size}x{size}/apps/varnelo.png": 0o644 for size in ICON_SIZES},
}


def project_version():
    """The version the CMake project declares, the one place it is kept."""
    match = re.search(r"project\(Varnelo VERSION ([0-9.]+)", (SOURCE / "CMakeLists.txt").read_text())
    return match.group(1)


def the_package():
    found = sorted(Path(PACKAGE_DIR).glob("varnelo_*_amd64.deb"))
    if len(found) != 1:
        raise AssertionError(f"expected one varnelo_*_amd64.deb in {PACKAGE_DIR}, found {found}")
    return found[0]


def relation_names(field):
    """Package names of a Depends-like field, alternatives included."""
    return {re.match(r"\s*([a-z0-9][a-z0-9+.-]*)", alternative).group(1)
            for relation in field.split(",") for alternative in relation.split("|")}


class PackageAsFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.path = the_package()
        cls.deb = deb_file.DebFile(cls.path)
        cls.control = cls.deb.control
        cls.entries = cls.deb.entries()

    def test_file_name_and_identity_fields(self):
        version = project_version()
        self.assertEqual(self.path.name, f"varnelo_{version}_amd64.deb")
        self.assertEqual(self.deb.members["debian-binary"], b"2.0\n")
        for field, expected in [("Package", "varnelo"), ("Version", version),
                                ("Architecture", "amd64"), ("Section", "net"),
                                ("Priority", "optional")]:
            with self.subTest(field=field):
                self.assertEqual(self.control.get(field), expected)
        self.assertRegex(self.control["Maintainer"], r"^[^<>]+ <[^@<>\s]+@[^@<>\s]+>$")
        self.assertRegex(self.control["Homepage"], r"^https?://[^/\s]+$")

    def test_description_has_a_synopsis_and_a_long_text_in_english(self):
        synopsis, *body = self.control["Description"].split("\n")
        self.assertTrue(synopsis and len(synopsis) <= 80, synopsis)
        self.assertFalse(synopsis.endswith("."), "a synopsis is no sentence")
        self.assertGreaterEqual(len(body), 3, "a long description of some lines")
        for line in body:
            with self.subTest(line=line):
                self.assertTrue(line.startswith(" ") and len(line) <= 80)
                self.assertTrue(line.isascii(), "the description is in English")

    def test_depends_names_every_linked_library_the_web_engine_and_its_sandbox(self):
        depends = relation_names(self.control["Depends"])
        # Loaded by the program itself (dlopen), so no tool finds it.
        self.assertIn("libwebkit2gtk-4.1-0", depends)
        # The page's process runs in the engine's sandbox, which needs both.
        self.assertIn("bubblewrap", depends)
        self.assertIn("xdg-dbus-proxy", depends)
        self.assertRegex(self.control["Depends"], r"libwebkit2gtk-4\.1-0 \(>= [0-9.]+\)")
        program = elf.Elf(self.deb.read(PROGRAM))
        needed = program.needed()
        self.assertIn("libgtk-3.so.0", needed)
        for soname in needed:
            with self.subTest(library=soname):
                self.assertIn(self.package_of(soname), depends)

    @staticmethod
    def package_of(soname):
        """The package of this machine that has the library the program links."""
        paths = subprocess.run(["ldconfig", "-p"], capture_output=True, text=True,
                               check=True).stdout
        match = re.search(rf"^\s*{re.escape(soname)} \(libc6,x86-64.*\) => (\S+)$", paths, re.M)
        if match is None:
            raise AssertionError(f"{soname} is not installed here")
        path = os.path.realpath(match.group(1))
        for candidate in (path, path.replace("/usr/lib/", "/lib/", 1)):
            owner = subprocess.run(["dpkg-query", "-S", candidate], capture_output=True, text=True)
            if owner.returncode == 0:
                return owner.stdout.split(":")[0]
        raise AssertionError(f"no package owns {path}")

    def test_programs_it_starts_are_offered(self):
        # Links open in the desktop's browser through xdg-open; a Windows
        # trading client runs through wine; the texts need a CJK font.
        self.assertIn("xdg-utils", relation_names(self.control["Recommends"]))
        self.assertIn("wine", relation_names(self.control["Suggests"]))
        self.assertTrue(relation_names(self.control["Recommends"])
                        & {"fonts-noto-cjk", "fonts-wqy-microhei", "fonts-wqy-zenhei"})

    def test_installs_exactly_its_files_owned_by_root_with_their_modes(self):
        files = {path: info for path, info in self.entries.items() if not info.isdir()}
        self.assertEqual(set(files), set(EXPECTED_FILES))
        for path, info in self.entries.items():
            with self.subTest(path=path):
                self.assertTrue(path == "/usr" or path.startswith("/usr/"), "all under /usr")
                self.assertTrue(info.isdir() or info.isfile(), "no links or devices")
                self.assertEqual((info.uid, info.gid, info.uname, info.gname),
                                 (0, 0, "root", "root"))
                self.assertEqual(info.mode, 0o755 if info.isdir() else EXPECTED_FILES[path])

    def test_program_is_a_stripped_x86_64_executable(self):
        program = elf.Elf(self.deb.read(PROGRAM))
        self.assertEqual(program.machine, elf.MACHINE_X86_64)
        self.assertIn(".dynamic", program.section_names)
        for section in program.section_names:
            with self.subTest(section=section):
                self.assertNotIn(section, (".symtab", ".comment"))
                self.assertFalse(section.startswith(".debug"))

    def test_icons_are_pngs_of_the_size_their_folder_names(self):
        for size in ICON_SIZES:
            with self.subTest(size=size):
                png = self.deb.read(f"/usr/share/icons/hicolor/{size}x{size}/apps/varnelo.png")
                self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
                self.assertEqual(png[12:16], b"IHDR")
                width, height = int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")
                self.assertEqual((width, height), (size, size))

    def test_desktop_entry_is_the_programs_and_names_what_ships(self):
        entry = self.deb.read(DESKTOP_ENTRY)
        self.assertEqual(entry, (SOURCE / "app/linux/varnelo.desktop").read_bytes())
        fields = dict(line.split("=", 1) for line in entry.decode().splitlines() if "=" in line)
        self.assertEqual(f"/usr/bin/{fields['Exec']}", PROGRAM)
        self.assertIn(f"/usr/share/icons/hicolor/48x48/apps/{fields['Icon']}.png", self.entries)

    def test_documents_debian_asks_for(self):
        copyright_file = self.deb.read("/usr/share/doc/varnelo/copyright").decode()
        stanzas = [deb_file.parse_control(stanza) for stanza in copyright_file.split("\n\n")]
        self.assertEqual(stanzas[0]["Format"],
                         "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/")
        files = next(stanza for stanza in stanzas if stanza.get("Files") == "*")
        self.assertTrue(files.get("Copyright") and files.get("License"))

        changelog = gzip.decompress(self.deb.read("/usr/share/doc/varnelo/changelog.gz")).decode()
        self.assertRegex(changelog.splitlines()[0],
                         rf"^varnelo \({re.escape(self.control['Version'])}\) \S+; urgency=\w+$")
        manual = gzip.decompress(self.deb.read("/usr/share/man/man1/varnelo.1.gz")).decode()
        self.assertRegex(manual, r"(?m)^\.TH VARNELO 1 ")

    def test_installed_size_and_checksums_match_the_files(self):
        files = {path: self.deb.read(path) for path, info in self.entries.items() if info.isfile()}
        kibibytes = sum((len(data) + 1023) // 1024 for data in files.values())
        others = sum(1 for path, info in self.entries.items() if not info.isfile() and path != "/")
        self.assertEqual(int(self.control["Installed-Size"]), kibibytes + others)
        listed = dict(reversed(line.split(maxsplit=1))
                      for line in self.deb.control_file("md5sums").decode().splitlines())
        self.assertEqual({"/" + path: digest for path, digest in listed.items()},
                         {path: hashlib.md5(data).hexdigest() for path, data in files.items()})

    def test_lintian_finds_nothing(self):
        if shutil.which("lintian") is None:
            self.fail("lintian is not installed (scripts/setup installs it)")
        # Errors, warnings and informational tags alike; pedantic ones too.
        result = subprocess.run(["lintian", "--display-info", "--pedantic", str(self.path)],
                                capture_output=True, text=True)
        tags = [line for line in result.stdout.splitlines() if re.match(r"^[EWIP]: ", line)]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stderr)


class InstalledInThrowawayRoot(unittest.TestCase):
    """Installs the package with apt in a Debian 12 root of its own, looks at
    it there, purges it and looks again. All the work is done once; each test
    reads what was seen."""

    @classmethod
    def setUpClass(cls):
        package = the_package()
        cls.figures = []
        started = time.monotonic()
        try:
            with throwaway_root.throwaway_root() as root:
                cls.figures.append(f"root ready in {time.monotonic() - started:.1f} s")
                cls.look_at(root, package)
        except throwaway_root.Unavailable as reason:
            raise unittest.SkipTest(str(reason))
        cls.figures.append(f"in all {time.monotonic() - started:.1f} s")
        print("\nthrowaway root: " + ", ".join(cls.figures), file=sys.stderr)

    @classmethod
    def timed(cls, step, function, *arguments, **options):
        started = time.monotonic()
        result = function(*arguments, **options)
        cls.figures.append(f"{step} {time.monotonic() - started:.1f} s")
        return result

    @classmethod
    def look_at(cls, root, package):
        shutil.copyfile(package, root.path / "tmp" / package.name)
        inside = f"/tmp/{package.name}"
        uris = root.run(f"apt-get install --print-uris -qq --no-install-recommends {inside}")
        wanted = [(fields[1], int(fields[2])) for fields in
                  (line.split() for line in uris.stdout.splitlines())
                  if fields and fields[0].startswith("'") and not fields[0].startswith("'file:")]
        seeded = root.seed_archives(wanted)
        cls.figures.append(f"{len(wanted)} packages to download, {seeded} of them copied from "
                           "this machine's apt cache")
        # The root is thrown away: dpkg need not sync each file it writes.
        cls.install = cls.timed(
            "install", root.run, "apt-get install -y -q --no-install-recommends "
            f"-o Dpkg::Options::=--force-unsafe-io {inside}", check=False)
        # Every probe runs and reports, whatever the one before it found.
        cls.installed = root.run(
            "set +e; dpkg-query -W -f='${Status}\\n' varnelo libwebkit2gtk-4.1-0; "
            "echo ---; command -v varnelo; "
            "echo ---; desktop-file-validate /usr/share/applications/varnelo.desktop 2>&1; "
            "echo \"exit $?\"; "
            "echo ---; ls /usr/share/icons/hicolor/*/apps/varnelo.png; "
            "echo ---; ldd /usr/bin/varnelo | grep 'not found'; "
            "echo ---; ldconfig -p | grep -c 'libwebkit2gtk-4.1.so.0 '; "
            "echo ---; dpkg-query -L varnelo", check=False)
        cls.purge = cls.timed("purge", root.run, "apt-get remove --purge -y -q varnelo",
                              check=False)
        paths = cls.installed.stdout.split("---\n")[-1].split()
        cls.purged = root.run(
            "set +e; dpkg-query -W -f='${db:Status-Status}' varnelo 2>/dev/null; echo; echo ---; "
            + "".join(f"[ -e '{path}' ] && {{ [ -d '{path}' ] && echo dir {path} || "
                      f"echo file {path}; }}; " for path in paths), check=False)

    def section(self, seen, index):
        return seen.stdout.split("---\n")[index].strip()

    def test_apt_installs_it_with_its_dependencies(self):
        self.assertEqual(self.install.returncode, 0, self.install.stdout + self.install.stderr)
        self.assertEqual(self.section(self.installed, 0).splitlines(),
                         ["install ok installed"] * 2)

    def test_program_is_on_path_and_finds_its_libraries(self):
        self.assertEqual(self.section(self.installed, 1), PROGRAM)
        self.assertEqual(self.section(self.installed, 4), "", "libraries not found")
        self.assertEqual(self.section(self.installed, 5), "1", "the web engine's library")

    def test_desktop_entry_validates_and_icons_are_in_place(self):
        self.assertEqual(self.section(self.installed, 2), "exit 0")
        self.assertEqual(sorted(self.section(self.installed, 3).split()),
                         sorted(f"/usr/share/icons/hicolor/{size}x{size}/apps/varnelo.png"
                                for size in ICON_SIZES))

    def test_purge_removes_everything_it_put_down(self):
        self.assertEqual(self.purge.returncode, 0, self.purge.stdout + self.purge.stderr)
        listed = self.section(self.installed, 6).split()
        self.assertTrue(set(EXPECTED_FILES) <= set(listed), listed)
        self.assertIn(self.section(self.purged, 0), ("", "not-installed"),
                      "dpkg keeps nothing of it, not even its configuration")
        left = self.section(self.purged, 1).splitlines()
        # Directories other packages share (/usr/bin, ...) stay; no file of
        # ours and no directory of ours alone.
        for line in left:
            with self.subTest(left=line):
                kind, path = line.split(" ", 1)
                self.assertEqual(kind, "dir")
                self.assertNotIn("varnelo", path)


def main():
    global PACKAGE_DIR
    if len(sys.argv) < 2:
        print(f"usage: {sys.argv[0]} PACKAGE_DIR [unittest options]", file=sys.stderr)
        return 2
    PACKAGE_DIR = sys.argv.pop(1)
    result = unittest.main(exit=False, verbosity=2).result
    if not result.wasSuccessful():
        return 1
    return 77 if result.skipped else 0


if __name__ == "__main__":
    sys.exit(main())
