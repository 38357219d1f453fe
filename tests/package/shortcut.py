"""A reader of Windows shortcuts (.lnk, the Shell Link format): where one
points and which icon it shows. Standard library only."""

import struct
from dataclasses import dataclass

HEADER_SIZE = 0x4C
HAS_TARGET_ID_LIST, HAS_LINK_INFO, IS_UNICODE = 0x01, 0x02, 0x80
# The optional strings, in the order they follow the link info.
STRINGS = ((0x04, "name"), (0x08, "relative_path"), (0x10, "working_directory"),
           (0x20, "arguments"), (0x40, "icon_location"))
VOLUME_ID_AND_LOCAL_BASE_PATH = 0x01


class NotAShortcut(ValueError):
    pass


@dataclass
class Shortcut:
    target: str = ""  # the local path the link info names
    icon_index: int = 0
    name: str = ""
    relative_path: str = ""
    working_directory: str = ""
    arguments: str = ""
    icon_location: str = ""


def _c_string(data, at, unicode):
    if unicode:
        end = at
        while data[end:end + 2] != b"\0\0":
            end += 2
        return data[at:end].decode("utf-16-le")
    # The ANSI code page of the machine that made it: 936 on a Chinese one.
    return data[at:data.index(b"\0", at)].decode("gbk")


def parse(data):
    if len(data) < HEADER_SIZE or struct.unpack_from("<I", data)[0] != HEADER_SIZE:
        raise NotAShortcut("no shell link header")
    (flags,) = struct.unpack_from("<I", data, 20)
    (icon_index,) = struct.unpack_from("<i", data, 56)
    link = Shortcut(icon_index=icon_index)
    at = HEADER_SIZE
    if flags & HAS_TARGET_ID_LIST:
        (size,) = struct.unpack_from("<H", data, at)
        at += 2 + size
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, at)
        if info_flags & VOLUME_ID_AND_LOCAL_BASE_PATH:
            if header_size >= 0x24:
                (unicode_at,) = struct.unpack_from("<I", data, at + 28)
                link.target = _c_string(data, at + unicode_at, True)
            else:
                (ansi_at,) = struct.unpack_from("<I", data, at + 16)
                link.target = _c_string(data, at + ansi_at, False)
        at += size
    unicode = bool(flags & IS_UNICODE)
    for flag, field in STRINGS:
        if flags & flag:
            (count,) = struct.unpack_from("<H", data, at)
            at += 2
            width = 2 if unicode else 1
            raw = data[at:at + count * width]
            # Some writers count a terminating NUL as part of the string.
            text = raw.decode("utf-16-le" if unicode else "gbk")
            setattr(link, field, text.rstrip("\0"))
            at += count * width
    if at > len(data):
        raise NotAShortcut("strings run past the end")
    return link
