"""A reader of a version resource (RT_VERSION, a VS_VERSIONINFO tree), the
data Explorer shows under Properties > Details. Standard library only."""

import struct
from dataclasses import dataclass, field

FIXED_SIGNATURE = 0xFEEF04BD


class BadVersionInfo(ValueError):
    pass


@dataclass
class VersionInfo:
    file_version: tuple = ()
    product_version: tuple = ()
    file_os: int = 0
    file_type: int = 0
    # {"080404b0": {"ProductName": "Varnelo", ...}}: one table per language
    # and code page, keyed as the resource keys it (hex, language first).
    strings: dict = field(default_factory=dict)
    translations: list = field(default_factory=list)  # [(language, code page)]


def _align(at):
    return (at + 3) & ~3


def _node(data, at):
    """(key, value bytes, text flag, children's start, node's end)."""
    if at + 6 > len(data):
        raise BadVersionInfo(f"truncated node at {at}")
    length, value_length, text = struct.unpack_from("<HHH", data, at)
    end = at + length
    if length < 6 or end > len(data):
        raise BadVersionInfo(f"node at {at} claims {length} bytes")
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
        if key_end >= end:
            raise BadVersionInfo(f"unterminated key at {at}")
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = _align(key_end + 2)
    size = value_length * 2 if text else value_length
    value = data[value_at:value_at + size]
    return key, value, text, _align(value_at + size), end


def _children(data, start, end):
    at = start
    while at < end:
        key, value, text, children, node_end = _node(data, at)
        yield key, value, text, children, node_end
        at = _align(node_end)


def parse(data):
    key, value, _, children, end = _node(data, 0)
    if key != "VS_VERSION_INFO":
        raise BadVersionInfo(f"root key {key!r}")
    info = VersionInfo()
    if value:
        fields = struct.unpack_from("<13I", value)
        if fields[0] != FIXED_SIGNATURE:
            raise BadVersionInfo("no VS_FIXEDFILEINFO signature")
        info.file_version = (fields[2] >> 16, fields[2] & 0xFFFF, fields[3] >> 16,
                             fields[3] & 0xFFFF)
        info.product_version = (fields[4] >> 16, fields[4] & 0xFFFF, fields[5] >> 16,
                                fields[5] & 0xFFFF)
        info.file_os, info.file_type = fields[8], fields[9]
    for block, _, _, block_children, block_end in _children(data, children, end):
        if block == "StringFileInfo":
            for table, _, _, table_children, table_end in _children(data, block_children,
                                                                    block_end):
                info.strings[table] = {
                    name: text.decode("utf-16-le").rstrip("\0")
                    for name, text, _, _, _ in _children(data, table_children, table_end)}
        elif block == "VarFileInfo":
            for name, pairs, _, _, _ in _children(data, block_children, block_end):
                if name == "Translation":
                    info.translations += [struct.unpack_from("<HH", pairs, i)
                                          for i in range(0, len(pairs), 4)]
    return info
