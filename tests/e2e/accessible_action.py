#!/usr/bin/env python3
"""Does an action of one of the program's controls over AT-SPI, as a screen reader's user
would: no pointer and no keyboard needed, so it works on any Wayland desktop.

Usage: accessible_action.py NAME ROLE ACTION [WINDOW]. Finds the first accessible object of that
name and role (in the top-level window of that title) and does its action of that name
("Press", "ShowMenu", ...). Prints "done" once the program has answered; exits 1 when there is
no such object or action. An action that opens a modal dialog is answered only when the dialog
closes, so the caller may not wait for it. The walk is bounded in depth and in objects.
"""
import sys

import pyatspi

MAX_DEPTH = 16
MAX_OBJECTS = 20000


def find(name, role, window):
    stack = []
    for app in pyatspi.Registry.getDesktop(0):
        if app is None:
            continue
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top is not None and (not window or top.name == window):
                stack.append((top, 1))
    seen = 0
    while stack and seen < MAX_OBJECTS:
        node, depth = stack.pop()
        seen += 1
        try:
            if node.name == name and node.getRoleName() == role:
                return node
            # A list's items (every font of the machine, say) hold no control.
            if depth < MAX_DEPTH and node.getRoleName() not in ("list", "table"):
                stack.extend((node.getChildAtIndex(i), depth + 1)
                             for i in reversed(range(node.childCount)))
        except Exception:  # an object that went away while it was read
            continue
    return None


def main():
    name, role, action = sys.argv[1:4]
    window = sys.argv[4] if len(sys.argv) > 4 else ""
    node = find(name, role, window)
    if node is None:
        sys.exit("no %s named %r" % (role, name))
    actions = node.queryAction()
    names = [actions.getName(i) for i in range(actions.nActions)]
    if action not in names:
        sys.exit("the %s %r has no action %s, only %s" % (role, name, action, names))
    actions.doAction(names.index(action))
    print("done", flush=True)


if __name__ == "__main__":
    main()
