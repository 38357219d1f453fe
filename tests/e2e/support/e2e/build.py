"""Facts of a CMake build tree that scripts outside CTest need."""

import sys


def cache_value(build, name):
    """A cache variable of the build tree `build`; exits with a message when
    the tree has none (not configured yet)."""
    try:
        lines = (build / "CMakeCache.txt").read_text().splitlines()
    except OSError:
        sys.exit(f"{build} is not a configured build tree; run 'make linux' first")
    for line in lines:
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    sys.exit(f"{name} is not set in {build}/CMakeCache.txt; run 'make linux' first")
