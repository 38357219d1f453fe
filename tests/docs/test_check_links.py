"""scripts/check-links: a broken relative link in a Markdown file is found,
and what is not a link (code, web addresses) or resolves is left alone."""

import os
import subprocess
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(os.environ["VARNELO_SOURCE_DIR"]) / "scripts" / "check-links"

TARGET = "# Top `x`: y\n\n## Twice\n\n## Twice\n\n## 中文 标题\n"

# (case, line in README.md, broken?)
CASES = [
    ("a file", "[a](docs/a.md)", False),
    ("a folder", "[d](docs)", False),
    ("a heading with code and punctuation", "[a](docs/a.md#top-x-y)", False),
    ("the second of two equal headings", "[a](docs/a.md#twice-1)", False),
    ("a Chinese heading", "[a](docs/a.md#中文-标题)", False),
    ("a heading of the same file", "[s](#links)", False),
    ("a web address", "[w](https://example.invalid/none.md)", False),
    ("inside inline code", "`[c](none.md)`", False),
    ("a missing file", "[m](docs/none.md)", True),
    ("a missing heading", "[h](docs/a.md#nowhere)", True),
    ("a missing heading of the same file", "[h](#nowhere)", True),
    ("outside the repository", "[o](../outside.md)", True),
    ("an image", "![i](docs/none.png)", True),
]


class CheckLinks(unittest.TestCase):
    def check(self, readme):
        with tempfile.TemporaryDirectory() as folder:
            root = Path(folder) / "repo"
            (root / "docs").mkdir(parents=True)
            (root / "docs" / "a.md").write_text(TARGET, encoding="utf-8")
            (root / "README.md").write_text(f"# Links\n\n{readme}\n", encoding="utf-8")
            (Path(folder) / "outside.md").write_text("# Outside\n", encoding="utf-8")
            subprocess.run(["git", "init", "-q", str(root)], check=True)
            return subprocess.run([str(CHECKER), str(root)], capture_output=True, text=True)

    def test_each_kind_of_link(self):
        for name, line, broken in CASES:
            with self.subTest(name):
                result = self.check(line)
                self.assertEqual(result.returncode, 1 if broken else 0, result.stdout)
                if broken:
                    self.assertIn("README.md:3:", result.stdout)

    def test_a_link_in_a_fenced_block_is_not_checked(self):
        result = self.check("```\n[f](none.md)\n```")
        self.assertEqual((result.returncode, result.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
