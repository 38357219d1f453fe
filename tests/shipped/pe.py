"""A reader of the parts of a Windows executable (PE/COFF) that say what it is
and what it needs: its headers, the DLLs and functions it imports, and its
resource table. Standard library only, so it runs wherever the cross build
does, without Windows or Wine."""

import struct
from dataclasses import dataclass

MACHINE_I386 = 0x014C
MACHINE_AMD64 = 0x8664
MAGIC_PE32 = 0x010B
MAGIC_PE32_PLUS = 0x020B
SUBSYSTEM_WINDOWS_GUI = 2

DIRECTORY_IMPORT = 1
DIRECTORY_RESOURCE = 2
DIRECTORY_DELAY_IMPORT = 13


class NotAnExecutable(ValueError):
    pass


@dataclass(frozen=True)
class Resource:
    type: object  # an int for a numbered type (24 is RT_MANIFEST), else its name
    name: object
    language: int
    data: bytes


class PortableExecutable:
    def __init__(self, data):
        self.data = data
        if data[:2] != b"MZ":
            raise NotAnExecutable("no MZ mark")
        (pe,) = struct.unpack_from("<I", data, 0x3C)
        if data[pe:pe + 4] != b"PE\0\0":
            raise NotAnExecutable("no PE signature")
        (self.machine, sections, _, _, _, optional_size,
         self.characteristics) = struct.unpack_from("<HHIIIHH", data, pe + 4)
        optional = pe + 24
        (self.magic,) = struct.unpack_from("<H", data, optional)
        plus = self.magic == MAGIC_PE32_PLUS
        if self.magic not in (MAGIC_PE32, MAGIC_PE32_PLUS):
            raise NotAnExecutable(f"unknown optional header magic {self.magic:#x}")
        (self.os_version, self.image_version,
         self.subsystem_version) = [struct.unpack_from("<HH", data, optional + offset)
                                    for offset in (40, 44, 48)]
        (self.subsystem,) = struct.unpack_from("<H", data, optional + 68)
        directories_at = optional + (112 if plus else 96)
        (count,) = struct.unpack_from("<I", data, directories_at - 4)
        self._directories = [struct.unpack_from("<II", data, directories_at + 8 * i)
                             for i in range(count)]
        self._pointer = "<Q" if plus else "<I"
        self._ordinal_flag = 1 << (63 if plus else 31)
        self._sections = []
        for i in range(sections):
            at = optional + optional_size + 40 * i
            virtual_size, address, raw_size, raw_at = struct.unpack_from("<IIII", data, at + 8)
            self._sections.append((address, max(virtual_size, raw_size), raw_at))

    # ---- Addresses ---------------------------------------------------------------

    def _offset(self, rva):
        for address, size, raw_at in self._sections:
            if address <= rva < address + size:
                return raw_at + rva - address
        raise NotAnExecutable(f"address {rva:#x} is in no section")

    def _string(self, rva):
        at = self._offset(rva)
        return self.data[at:self.data.index(b"\0", at)].decode("ascii")

    def _directory(self, index):
        if index >= len(self._directories):
            return 0, 0
        return self._directories[index]

    # ---- Imports -------------------------------------------------------------------

    def imports(self):
        """{DLL name as written: [imported function names, or '#ordinal']},
        ordinary and delay-loaded imports together."""
        found = {}
        rva, _ = self._directory(DIRECTORY_IMPORT)
        while rva:
            lookup, _, _, name, thunks = struct.unpack_from("<IIIII", self.data, self._offset(rva))
            if not name:
                break
            found.setdefault(self._string(name), []).extend(self._names(lookup or thunks))
            rva += 20
        rva, _ = self._directory(DIRECTORY_DELAY_IMPORT)
        while rva:
            fields = struct.unpack_from("<8I", self.data, self._offset(rva))
            if not fields[1]:
                break
            found.setdefault(self._string(fields[1]), []).extend(self._names(fields[4]))
            rva += 32
        return found

    def _names(self, table):
        names = []
        size = struct.calcsize(self._pointer)
        while True:
            (entry,) = struct.unpack_from(self._pointer, self.data, self._offset(table))
            if not entry:
                return names
            if entry & self._ordinal_flag:
                names.append(f"#{entry & 0xFFFF}")
            else:
                names.append(self._string((entry & 0x7FFFFFFF) + 2))  # past the hint
            table += size

    # ---- Resources -----------------------------------------------------------------

    def resources(self):
        """Every resource: type, name and language, with its bytes."""
        root, _ = self._directory(DIRECTORY_RESOURCE)
        if not root:
            return []
        base = self._offset(root)
        found = []
        for type_, types_at in self._entries(base, 0):
            for name, names_at in self._entries(base, types_at):
                for language, leaf in self._entries(base, names_at):
                    data_rva, size = struct.unpack_from("<II", self.data, base + leaf)
                    at = self._offset(data_rva)
                    found.append(Resource(type_, name, language, self.data[at:at + size]))
        return found

    def _entries(self, base, table):
        """(id or name, offset of what it points to) for one resource table."""
        named, numbered = struct.unpack_from("<HH", self.data, base + table + 12)
        entries = []
        for i in range(named + numbered):
            key, target = struct.unpack_from("<II", self.data, base + table + 16 + 8 * i)
            if key & 0x80000000:
                at = base + (key & 0x7FFFFFFF)
                (length,) = struct.unpack_from("<H", self.data, at)
                key = self.data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            entries.append((key, target & 0x7FFFFFFF))
        return entries
