"""A small Debian 12 system of its own, in which a test installs and removes
packages without touching this machine.

The base system (debootstrap, minbase) is made once per machine and kept under
/var/cache/varnelo, named for what it was made from; a test works on a copy of
it, so the cached tree is never changed. The packages apt downloads are kept
there too, so that a second run needs no network. Mounts are made in a mount
namespace of the test's own, which the kernel dismantles when the command ends,
whatever way it ends.
"""

import contextlib
import fcntl
import hashlib
import os
import re
import shutil
import subprocess
import tempfile
from pathlib import Path

CACHE = Path(os.environ.get("VARNELO_CACHE_DIR", "/var/cache/varnelo"))
SUITE = "bookworm"
SUITES = (SUITE, f"{SUITE}-updates", f"{SUITE}-security")
# What the tests need beyond minbase; kept small, as every fresh machine
# downloads it once.
INCLUDE = ("desktop-file-utils",)
HOST_ARCHIVES = Path("/var/cache/apt/archives")
HOST_LISTS = Path("/var/lib/apt/lists")
# Any change to how the base is made changes its name, and so remakes it.
RECIPE_REVISION = "1"


class Unavailable(Exception):
    """Why no throwaway root can be had on this machine (not a test failure)."""


def _source_entries(text, deb822):
    """(uri, suite, components) of each 'deb' entry of a sources file."""
    if deb822:
        for stanza in re.split(r"\n\s*\n", text):
            fields = {}
            for line in stanza.splitlines():
                if line.startswith("#") or ":" not in line or line[:1].isspace():
                    continue
                key, value = line.split(":", 1)
                fields[key.strip().lower()] = value.split()
            if "deb" in fields.get("types", []) and fields.get("enabled", ["yes"]) != ["no"]:
                for uri in fields.get("uris", []):
                    for suite in fields.get("suites", []):
                        yield uri, suite, tuple(fields.get("components", []))
    else:
        for line in text.splitlines():
            words = re.sub(r"\[[^\]]*\]", "", line.split("#", 1)[0]).split()
            if len(words) >= 3 and words[0] == "deb":
                yield words[1], words[2], tuple(words[3:])


def debian_sources():
    """This machine's entries for the Debian release, so that the throwaway
    root sees the same archive (the only one this machine may reach)."""
    files = [Path("/etc/apt/sources.list")]
    files += sorted(Path("/etc/apt/sources.list.d").glob("*"))
    entries = []
    for path in files:
        if path.suffix not in (".list", ".sources") or not path.is_file():
            continue
        for uri, suite, components in _source_entries(path.read_text(), path.suffix == ".sources"):
            if suite in SUITES and (uri, suite, components) not in entries:
                entries.append((uri, suite, components))
    if not any(suite == SUITE for _, suite, _ in entries):
        raise Unavailable(f"this machine's apt sources name no Debian '{SUITE}' archive")
    return entries


def _base_name(mirror):
    recipe = "\n".join((RECIPE_REVISION, SUITE, mirror, "minbase", *INCLUDE))
    return f"debootstrap-{SUITE}-{hashlib.sha256(recipe.encode()).hexdigest()[:16]}"


def _make_base(mirror, sources):
    """The cached base tree, made when missing; older ones are removed."""
    CACHE.mkdir(parents=True, exist_ok=True)
    base = CACHE / _base_name(mirror)
    with open(CACHE / "lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)  # another run may be making it
        if base.is_dir():
            return base
        building = Path(tempfile.mkdtemp(prefix=base.name + ".", suffix=".partial", dir=CACHE))
        try:
            subprocess.run(
                ["debootstrap", "--variant=minbase", f"--include={','.join(INCLUDE)}",
                 "--components=main", SUITE, str(building), mirror],
                check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
            (building / "etc/apt/sources.list").write_text(
                "".join(f"deb {uri} {suite} {' '.join(components)}\n"
                        for uri, suite, components in sources))
            # No service starts inside: this is a file tree, not a running system.
            policy = building / "usr/sbin/policy-rc.d"
            policy.write_text("#!/bin/sh\nexit 101\n")
            policy.chmod(0o755)
            (building / "var/cache/apt/archives").mkdir(parents=True, exist_ok=True)
            for archive in building.glob("var/cache/apt/archives/*.deb"):
                archive.unlink()
            building.rename(base)
        except subprocess.CalledProcessError as error:
            raise RuntimeError(f"debootstrap failed:\n{error.stderr}") from None
        finally:
            shutil.rmtree(building, ignore_errors=True)
        for old in CACHE.glob(f"debootstrap-{SUITE}-*"):
            if old != base and not old.name.endswith(".partial"):
                shutil.rmtree(old, ignore_errors=True)
    return base


class ThrowawayRoot:
    """A copy of the cached base; `run` runs a shell script inside it as root."""

    def __init__(self, path, archives):
        self.path = path
        self._archives = archives

    def run(self, script, check=True):
        """Runs `script` with /bin/sh inside the root; returns the completed
        process (stdout and stderr as text)."""
        inner = (
            'mount --bind "$1" "$2/var/cache/apt/archives" && '
            'exec chroot "$2" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin '
            "DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8 HOME=/root /bin/sh -eu -c \"$3\"")
        result = subprocess.run(
            ["unshare", "--mount", "--propagation", "private", "sh", "-c", inner, "sh",
             str(self._archives), str(self.path), script],
            capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(
                f"in the throwaway root, exit {result.returncode}:\n{script}\n"
                f"--- stdout\n{result.stdout}\n--- stderr\n{result.stderr}")
        return result

    def seed_archives(self, packages):
        """Copies into the download cache the .debs of `packages` (as apt
        would name them) that this machine's own apt cache holds, so a fresh
        machine downloads only what it has not got. apt checks each one's
        hash before it uses it."""
        copied = 0
        for name, size in packages:
            ours, host = self._archives / name, HOST_ARCHIVES / name
            if not ours.exists() and host.is_file() and host.stat().st_size == size:
                shutil.copyfile(host, ours)
                copied += 1
        return copied


def _mounts_below(path):
    prefix = str(path).rstrip("/") + "/"
    with open("/proc/self/mountinfo") as mountinfo:
        return [line.split()[4] for line in mountinfo
                if (line.split()[4] + "/").startswith(prefix)]


def _copy_host_lists(root, sources):
    """The host's package lists for the same entries, so apt inside knows the
    same versions the package's dependencies were computed against, without
    downloading them; False when the host has not got them all."""
    wanted = []
    for uri, suite, components in sources:
        stem = re.sub(r"^\w+://", "", uri).rstrip("/").replace("/", "_") + f"_dists_{suite}"
        wanted.append(f"{stem}_InRelease")
        wanted += [f"{stem}_{component}_binary-amd64_Packages" for component in components]
    found = []
    for name in wanted:
        matches = [path for path in HOST_LISTS.glob(name + "*") if path.is_file()]
        if not matches:
            return False
        found += matches
    lists = root / "var/lib/apt/lists"
    for stale in lists.glob("*_*"):
        stale.unlink()
    for path in found:
        shutil.copy2(path, lists / path.name)
    return True


@contextlib.contextmanager
def throwaway_root():
    """Yields a fresh ThrowawayRoot; removes it afterwards."""
    if os.geteuid() != 0:
        raise Unavailable("installing a package in a root of its own needs root (chroot, mounts)")
    for tool in ("debootstrap", "unshare", "chroot"):
        if shutil.which(tool) is None:
            raise Unavailable(f"{tool} is not installed (scripts/setup installs it)")
    sources = debian_sources()
    mirror = next(uri for uri, suite, _ in sources if suite == SUITE)
    base = _make_base(mirror, sources)
    archives = CACHE / "apt-archives"
    (archives / "partial").mkdir(parents=True, exist_ok=True)
    # One root at a time uses the download cache (apt would refuse a second).
    with open(CACHE / "apt-archives.lock", "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        work = Path(tempfile.mkdtemp(prefix="varnelo-root.", dir="/var/tmp"))
        root = work / "root"
        try:
            subprocess.run(["cp", "-a", "--reflink=auto", str(base), str(root)], check=True)
            tree = ThrowawayRoot(root, archives)
            if not _copy_host_lists(root, sources):
                tree.run("apt-get update -qq")
            yield tree
            # Packages no longer in the archive leave the download cache.
            tree.run("apt-get autoclean -qq")
        finally:
            # The mounts lived in the namespace of each command; never delete
            # through one that is somehow still there (it would reach the cache).
            if _mounts_below(work):
                raise RuntimeError(f"{work} still has mounts below it; left in place")
            shutil.rmtree(work)


def prepare_base():
    """Makes the cached base now, if this machine can have one and lacks it:
    `make test` starts this early, beside the builds, so that the package
    test finds it made. Returns why not, or None."""
    if os.geteuid() != 0 or shutil.which("debootstrap") is None:
        return "not root, or no debootstrap"
    try:
        sources = debian_sources()
    except Unavailable as reason:
        return str(reason)
    _make_base(next(uri for uri, suite, _ in sources if suite == SUITE), sources)
    return None


if __name__ == "__main__":
    import sys
    import time

    started = time.monotonic()
    why_not = prepare_base()
    print(f"throwaway root: no base made: {why_not}" if why_not else
          f"throwaway root: base ready in {time.monotonic() - started:.1f} s")
    sys.exit(0)
