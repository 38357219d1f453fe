"""A Debian package read as a file: its control fields and its file tree,
with nothing but Python's standard library (no dpkg)."""

import io
import tarfile

AR_MAGIC = b"!<arch>\n"


def ar_members(data):
    """{name: bytes} of an ar archive, the container of a .deb."""
    if not data.startswith(AR_MAGIC):
        raise ValueError("not an ar archive")
    members, offset = {}, len(AR_MAGIC)
    while offset < len(data):
        header = data[offset:offset + 60]
        if len(header) < 60 or header[58:60] != b"`\n":
            raise ValueError(f"bad ar header at {offset}")
        name = header[0:16].decode().strip().rstrip("/")
        size = int(header[48:58].decode())
        start = offset + 60
        members[name] = data[start:start + size]
        offset = start + size + (size % 2)  # members are padded to even offsets
    return members


def parse_control(text):
    """The fields of one deb822 stanza; a continued field keeps its lines."""
    fields, key = {}, None
    for line in text.splitlines():
        if line[:1] in (" ", "\t") and key is not None:
            fields[key] += "\n" + line
        elif ":" in line:
            key, value = line.split(":", 1)
            fields[key] = value.strip()
    return fields


class DebFile:
    def __init__(self, path):
        self.path = path
        self.members = ar_members(path.read_bytes())
        control_name = next(name for name in self.members if name.startswith("control.tar"))
        data_name = next(name for name in self.members if name.startswith("data.tar"))
        self.control_tar = tarfile.open(fileobj=io.BytesIO(self.members[control_name]))
        self.data_tar = tarfile.open(fileobj=io.BytesIO(self.members[data_name]))
        self.control = parse_control(self.control_file("control").decode())

    def control_file(self, name):
        return self.control_tar.extractfile("./" + name).read()

    def entries(self):
        """{absolute path: TarInfo} of what the package installs."""
        return {"/" + info.name.removeprefix("./").rstrip("/"): info
                for info in self.data_tar.getmembers() if info.name not in (".", "./")}

    def read(self, path):
        return self.data_tar.extractfile("." + path).read()
