#!/usr/bin/env python3
"""Reads every control of the program the way a screen reader does, over AT-SPI.

Usage: accessible_walk.py. Every object's name, role and state; every child up to the count the
object gives; for tables and lists the row and column counts, the column headers, the selected
rows and each cell the counts promise. Prints how many objects and cells were read. Run in its
own process with the session's D-Bus address. Bounded in objects.
"""
import pyatspi

MAX_OBJECTS = 20000


def read_table(node):
    try:
        table = node.queryTable()
    except NotImplementedError:
        return 0
    rows, columns = table.nRows, table.nColumns
    table.getSelectedRows()
    for column in range(columns):
        table.getColumnHeader(column)
    for row in range(rows):
        for column in range(columns):
            table.getAccessibleAt(row, column)
    return rows * columns


def main():
    seen = cells = 0
    stack = [app.getChildAtIndex(i) for app in pyatspi.Registry.getDesktop(0)
             for i in range(app.childCount)]
    while stack and seen < MAX_OBJECTS:
        node = stack.pop()
        seen += 1
        try:
            node.name, node.getRoleName(), node.getState()
            cells += read_table(node)
            stack.extend(node.getChildAtIndex(i) for i in range(node.childCount))
        except Exception:  # an object that went away while it was read
            continue
    print("%d objects, %d cells" % (seen, cells))


if __name__ == "__main__":
    main()
