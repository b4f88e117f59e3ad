#!/usr/bin/env python3
"""Reads every control of the program the way a screen reader does, over AT-SPI.

Usage: accessible_walk.py. Every object's name, role and state; every child up to the count the
object gives; for tables and lists the row and column counts, the column headers, the selected
rows and each cell the counts promise. Prints one "TABLE {json}" line per table or list (its
name, role, counts, headers with whether each is visible, selected rows, and the names of the
cells of its first rows), then how many objects and cells were read. Run in its own process with
the session's D-Bus address. Bounded in objects.
"""
import json

import pyatspi

MAX_OBJECTS = 20000
ROWS_PRINTED = 20


def header_of(table, column):
    header = table.getColumnHeader(column)
    if header is None:
        return None
    return [header.name, header.getState().contains(pyatspi.STATE_VISIBLE)]


def read_table(node):
    try:
        table = node.queryTable()
    except NotImplementedError:
        return 0
    rows, columns = table.nRows, table.nColumns
    report = {"name": node.name, "role": node.getRoleName(), "rows": rows, "columns": columns,
              "selected": list(table.getSelectedRows()),
              "headers": [header_of(table, column) for column in range(columns)], "cells": []}
    for row in range(rows):
        names = []
        for column in range(columns):
            cell = table.getAccessibleAt(row, column)
            names.append(None if cell is None else cell.name)
        if row < ROWS_PRINTED:
            report["cells"].append(names)
    print("TABLE " + json.dumps(report))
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
