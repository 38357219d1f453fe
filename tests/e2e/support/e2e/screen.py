"""Screenshots of the whole display, and their pixels.

A screenshot is taken with ImageMagick's `import` as an 8-bit PPM and kept in
memory; pixels are read straight from it. It is written out as PNG only when
someone wants to look at it (a failing test, or on request)."""

import re
import subprocess
from pathlib import Path

from .x11 import Rect


def colour(hex_text):
    """'#663300' → (0x66, 0x33, 0x00)."""
    value = hex_text.lstrip("#")
    return tuple(int(value[i:i + 2], 16) for i in (0, 2, 4))


def hex_colour(rgb):
    return "#%02x%02x%02x" % tuple(rgb)


class Screenshot:
    def __init__(self, ppm):
        header = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", ppm)
        if not header or header.group(3) != b"255":
            raise ValueError("not an 8-bit binary PPM")
        self.width, self.height = int(header.group(1)), int(header.group(2))
        self.ppm = ppm
        self._data = memoryview(ppm)[header.end():]
        self._stride = self.width * 3

    @classmethod
    def take(cls):
        done = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              capture_output=True, timeout=30, check=True)
        return cls(done.stdout)

    def pixel(self, x, y):
        at = y * self._stride + x * 3
        return tuple(self._data[at:at + 3])

    def row(self, y, x0=0, x1=None):
        """The bytes of pixels x0 ≤ x < x1 of row y."""
        x1 = self.width if x1 is None else x1
        return bytes(self._data[y * self._stride + x0 * 3:y * self._stride + x1 * 3])

    def save_png(self, path, area=None):
        """Writes the screenshot, or only its rectangle `area`, as PNG."""
        Path(path).parent.mkdir(parents=True, exist_ok=True)
        crop = ["-crop", f"{area.width}x{area.height}+{area.x}+{area.y}", "+repage"] if area else []
        subprocess.run(["convert", "ppm:-", *crop, f"png:{path}"], input=self.ppm, timeout=30,
                       check=True)

    # ---- Comparisons -----------------------------------------------------------

    def difference(self, other, area):
        """The smallest rectangle of `area` holding every pixel that differs
        between the two screenshots; None when `area` is the same in both."""
        return self._box_where_rows_differ(area, lambda y: other.row(y, area.x, area.right))

    def bounds_of_not(self, rgb, area):
        """The smallest rectangle of `area` holding every pixel that is not
        `rgb`; None when all of them are."""
        plain = bytes(rgb) * area.width
        return self._box_where_rows_differ(area, lambda y: plain)

    def _box_where_rows_differ(self, area, reference_row):
        top = bottom = None
        left, right = area.right, area.x
        for y in range(area.y, area.bottom):
            mine, theirs = self.row(y, area.x, area.right), reference_row(y)
            if mine == theirs:
                continue
            top = y if top is None else top
            bottom = y
            differs = [i for i in range(0, len(mine), 3) if mine[i:i + 3] != theirs[i:i + 3]]
            left = min(left, area.x + differs[0] // 3)
            right = max(right, area.x + differs[-1] // 3 + 1)
        if top is None:
            return None
        return Rect(left, top, right - left, bottom + 1 - top)

    def share_where(self, test, area, step=2):
        """The share (0 to 1) of the pixels of `area` for which test(r, g, b)
        holds, looking at every `step`-th pixel of every `step`-th row: for
        areas where text may fall, whose pixels differ between machines."""
        seen = hits = 0
        for y in range(area.y, area.bottom, step):
            line = self.row(y, area.x, area.right)
            for i in range(0, len(line), 3 * step):
                seen += 1
                hits += bool(test(line[i], line[i + 1], line[i + 2]))
        return hits / seen if seen else 0.0

    def pixels_not(self, rgb, area, outside=None):
        """Where in `area` (less the rectangle `outside`) the pixels are not
        `rgb`: a list of (x, y, colour), at most 20 of them."""
        found = []
        want = bytes(rgb)
        for y in range(area.y, area.bottom):
            spans = [(area.x, area.right)]
            if outside and outside.y <= y < outside.bottom:
                cut_from = min(max(area.x, outside.x), area.right)
                cut_to = max(min(area.right, outside.right), cut_from)
                spans = [(area.x, cut_from), (cut_to, area.right)]
            for x0, x1 in spans:
                line = self.row(y, x0, x1)
                if line == want * (x1 - x0):
                    continue
                for i in range(0, len(line), 3):
                    if line[i:i + 3] != want:
                        found.append((x0 + i // 3, y, hex_colour(line[i:i + 3])))
                        if len(found) == 20:
                            return found
        return found
