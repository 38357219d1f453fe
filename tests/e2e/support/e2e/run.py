"""Runs one test module as `python3 -m unittest -v MODULE` does, but ends
with SKIPPED (77) when every test of it was skipped, so that CTest reports a
module that could not run here as skipped rather than passed."""

import sys
import unittest

SKIPPED = 77


def main(argv):
    if len(argv) != 1:
        print("usage: python3 -m e2e.run MODULE", file=sys.stderr)
        return 2
    program = unittest.main(module=argv[0], argv=[sys.argv[0], "-v"], exit=False)
    result = program.result
    if not result.wasSuccessful():
        return 1
    if result.testsRun and len(result.skipped) == result.testsRun:
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
