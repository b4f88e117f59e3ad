#!/usr/bin/env python3
"""Looks up the program's controls as a screen reader sees them, over AT-SPI.

Usage: accessible.py NAME [ROLE [WINDOW]]. Prints one line per accessible object of that name
(and role, e.g. "push button", "table cell"; and inside the top-level window of that title):
role, name, then x y width height on the screen. Run in its own process with the session's D-Bus address, since the AT-SPI library
connects once per process. The walk is bounded in depth and in objects.
"""
import sys

import pyatspi

MAX_DEPTH = 16
MAX_OBJECTS = 20000


def main():
    name = sys.argv[1]
    role = sys.argv[2] if len(sys.argv) > 2 else ""
    window = sys.argv[3] if len(sys.argv) > 3 else ""
    seen = 0
    stack = []
    for app in pyatspi.Registry.getDesktop(0):
        for i in range(app.childCount):
            top = app.getChildAtIndex(i)
            if top is not None and (not window or top.name == window):
                stack.append((top, 1))
    while stack and seen < MAX_OBJECTS:
        node, depth = stack.pop()
        seen += 1
        try:
            node_name, node_role = node.name, node.getRoleName()
            if node_name == name and (not role or node_role == role):
                e = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                print("%s\t%s\t%d %d %d %d" % (node_role, node_name, e.x, e.y, e.width,
                                              e.height))
            if depth < MAX_DEPTH:
                stack.extend((node.getChildAtIndex(i), depth + 1)
                             for i in reversed(range(node.childCount)))
        except Exception:  # an object that went away while it was read
            continue


if __name__ == "__main__":
    main()
