"""Reads a program's accessibility tree from the accessibility bus and acts on
it, as a screen reader does. Runs under Debian's /usr/bin/python3 (gi's Atspi),
started by e2e.atspi; prints JSON.

    atspi_client.py tree PID
    atspi_client.py act PID ROLE NAME      the first action of that object
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

MAX_DEPTH = 12


def application(pid):
    desktop = Atspi.get_desktop(0)
    for i in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(i)
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def describe(node, depth):
    states = [Atspi.StateType(s).value_nick for s in node.get_state_set().get_states()]
    actions = []
    action = node.get_action_iface()
    if action is not None:
        actions = [action.get_action_name(i) for i in range(action.get_n_actions())]
    extents = None
    component = node.get_component_iface()
    if component is not None:
        r = component.get_extents(Atspi.CoordType.SCREEN)
        extents = [r.x, r.y, r.width, r.height]
    relations = []
    for relation in node.get_relation_set() or []:
        targets = [relation.get_target(i) for i in range(relation.get_n_targets())]
        relations.append([relation.get_relation_type().value_nick,
                          [t.get_name() for t in targets if t is not None]])
    return {"role": node.get_role_name(), "name": node.get_name(),
            "description": node.get_description(), "states": states, "actions": actions,
            "extents": extents, "relations": relations, "depth": depth}


def walk(node, depth=0):
    yield node, depth
    # A web page's own content is the engine's: not this program's tree.
    if depth >= MAX_DEPTH or node.get_role() == Atspi.Role.DOCUMENT_WEB:
        return
    for i in range(node.get_child_count()):
        child = node.get_child_at_index(i)
        if child is not None:
            yield from walk(child, depth + 1)


def main(argv):
    command, pid = argv[1], int(argv[2])
    app = application(pid)
    if app is None:
        print(json.dumps(None))
        return 0
    if command == "tree":
        print(json.dumps([describe(node, depth) for node, depth in walk(app)], ensure_ascii=False))
        return 0
    if command == "act":
        role, name = argv[3], argv[4]
        for node, _ in walk(app):
            if node.get_role_name() == role and node.get_name() == name:
                print(json.dumps(node.get_action_iface().do_action(0)))
                return 0
        print(json.dumps(False))
        return 0
    print(f"unknown command {command}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
