"""The accessibility bus for a test: a D-Bus session of its own, with the
accessibility bus switched on as a screen reader switches it on at start
(org.a11y.Status IsEnabled and ScreenReaderEnabled), and a client that reads a
program's tree and acts on it (atspi_client.py under Debian's /usr/bin/python3,
which has gi's Atspi whatever python3 runs the tests)."""

import json
import os
import subprocess
from pathlib import Path

from . import wait

CLIENT_PYTHON = "/usr/bin/python3"
CLIENT = Path(__file__).with_name("atspi_client.py")


class AccessibilitySession:
    def __init__(self, environment):
        """`environment`: the test user's (its runtime folder holds the bus's
        sockets)."""
        self._environment = dict(environment)
        self._daemon = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=self._environment, text=True)
        self.address = self._daemon.stdout.readline().strip()
        if not self.address:
            raise RuntimeError("dbus-daemon gave no address")
        self._environment["DBUS_SESSION_BUS_ADDRESS"] = self.address
        for setting in ("IsEnabled", "ScreenReaderEnabled"):
            subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus",
                            "--object-path", "/org/a11y/bus", "--method",
                            "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", setting,
                            "<true>"], env=self._environment, check=True,
                           stdout=subprocess.DEVNULL, timeout=30)

    def program_environment(self, environment):
        """A program's environment on this bus, with GTK's bridge to it."""
        env = dict(environment)
        env.pop("NO_AT_BRIDGE", None)
        env["DBUS_SESSION_BUS_ADDRESS"] = self.address
        return env

    def stop(self):
        self._daemon.terminate()
        self._daemon.wait(10)

    def _client(self, *args):
        result = subprocess.run([CLIENT_PYTHON, str(CLIENT), *map(str, args)],
                                env=self._environment, capture_output=True, text=True,
                                timeout=60, check=True)
        return json.loads(result.stdout)

    def tree(self, pid):
        """Every object of the program's tree (its web page's content left
        out), as dicts: role, name, description, states, actions, extents,
        relations, depth; None while the program is not on the bus."""
        return self._client("tree", pid)

    def find(self, pid, role, name):
        """The program's object of that role and name, or None."""
        for node in self.tree(pid) or []:
            if node["role"] == role and node["name"] == name:
                return node
        return None

    def wait_for(self, pid, condition, timeout, what):
        """Waits until `condition(tree)` holds; returns its value."""
        return wait.until(lambda: condition(self.tree(pid) or []), timeout, what, interval=0.5)

    def focused(self, pid):
        """The (role, name) of the program's objects that have the focus."""
        return [(n["role"], n["name"]) for n in self.tree(pid) or [] if "focused" in n["states"]]

    def act(self, pid, role, name):
        """Does the first action of the object, as a screen reader's command
        does; True when the program took it."""
        return self._client("act", pid, role, name)
