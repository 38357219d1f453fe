"""The few facts of a 64-bit little-endian ELF file the package tests need:
its machine, its section names and the libraries it links (DT_NEEDED)."""

import struct

MACHINE_X86_64 = 62
SHT_DYNAMIC = 6
DT_NULL, DT_NEEDED = 0, 1


class Elf:
    def __init__(self, data):
        if data[:4] != b"\x7fELF" or data[4] != 2 or data[5] != 1:
            raise ValueError("not a 64-bit little-endian ELF file")
        self.data = data
        (self.machine,) = struct.unpack_from("<H", data, 18)
        (shoff,) = struct.unpack_from("<Q", data, 40)
        shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, 58)
        self._sections = []
        for index in range(shnum):
            name, kind, _, _, offset, size, link = struct.unpack_from(
                "<IIQQQQI", data, shoff + index * shentsize)
            self._sections.append((name, kind, offset, size, link))
        names_offset = self._sections[shstrndx][2]
        self.section_names = [self._string(names_offset, section[0]) for section in self._sections]

    def _string(self, table_offset, index):
        start = table_offset + index
        return self.data[start:self.data.index(b"\0", start)].decode()

    def needed(self):
        """The sonames the dynamic linker loads with the program."""
        result = []
        for _, kind, offset, size, link in self._sections:
            if kind != SHT_DYNAMIC:
                continue
            strings = self._sections[link][2]
            for entry in range(offset, offset + size, 16):
                tag, value = struct.unpack_from("<qQ", self.data, entry)
                if tag == DT_NULL:
                    break
                if tag == DT_NEEDED:
                    result.append(self._string(strings, value))
        return result
