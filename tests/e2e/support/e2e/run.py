"""Runs one end-to-end test module for CTest:

    python3 -m e2e.run MODULE [--only TEST]... [--except TEST]...

--only keeps just the named test methods, --except leaves them out (for cases
registered as CTest entries of their own). The exit status is 0 when the tests
passed, 1 when one failed, SKIPPED when every test run was skipped (CTest's
SKIP_RETURN_CODE, so that CTest reports such an entry as skipped, not passed)
and 2 when the selection names a test the module lacks or leaves none."""

import argparse
import sys
import unittest

SKIPPED = 77


def _tests_of(suite):
    for item in suite:
        if isinstance(item, unittest.TestSuite):
            yield from _tests_of(item)
        else:
            yield item


def _name(test):
    return getattr(test, "_testMethodName", test.id())


def main(argv=None):
    parser = argparse.ArgumentParser(prog="python3 -m e2e.run")
    parser.add_argument("module")
    parser.add_argument("--only", action="append", default=[], metavar="TEST")
    parser.add_argument("--except", dest="excluded", action="append", default=[],
                        metavar="TEST")
    args = parser.parse_args(argv)

    tests = list(_tests_of(unittest.defaultTestLoader.loadTestsFromName(args.module)))
    unknown = sorted(set(args.only + args.excluded) - {_name(test) for test in tests})
    if unknown:
        print(f"{args.module} has no test {', '.join(unknown)}", file=sys.stderr)
        return 2
    chosen = [test for test in tests
              if (not args.only or _name(test) in args.only) and _name(test) not in args.excluded]
    if not chosen:
        print(f"no test of {args.module} is selected", file=sys.stderr)
        return 2

    result = unittest.TextTestRunner(verbosity=2).run(unittest.TestSuite(chosen))
    if not result.wasSuccessful():
        return 1
    if len(result.skipped) == result.testsRun:
        print(f"every test of {args.module} here was skipped", file=sys.stderr)
        return SKIPPED
    return 0


if __name__ == "__main__":
    sys.exit(main())
