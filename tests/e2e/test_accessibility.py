#!/usr/bin/env python3
"""The program as a screen-reader user has it: its controls exposed on a session bus with the
AT-SPI registry, every one of them read, including the grids that have no rows yet, and the
"Comment" editor brought up by a drawn arrow. The Outbox grid's headers are read with their
captions whether or not it has rows, a grid with rows gives its rows, cells and selected row, and
Qt prints no warning about a grid's cells or children (its bridge asks a column's header of the
first row's cell, which a grid with no rows lacks)."""
import json
import os
import sqlite3
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import test_grab  # noqa: E402
from harness import wait_until  # noqa: E402

WIDTH, HEIGHT = 1280, 800
WALK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_walk.py")
# The Outbox grid's visible columns and their captions, left to right.
OUTBOX_CAPTIONS = ["From", "To", "Subject", "Date", "Size"]
WARNINGS = ("QAccessibleTable::cellAt", "QAccessibleTable::child")


class AccessibilityTest(unittest.TestCase):
    def walk(self, session):
        result = session.run(["/usr/bin/python3", WALK], timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

    def table_named(self, output, name):
        tables = [json.loads(line[len("TABLE "):]) for line in output.splitlines()
                  if line.startswith("TABLE ")]
        found = [table for table in tables if table["name"] == name]
        self.assertEqual(len(found), 1, "no single table %r among %r" %
                         (name, [table["name"] for table in tables]))
        return found[0]

    def visible_captions(self, table):
        return [header[0] for header in table["headers"] if header is not None and header[1]]

    def assert_no_grid_warnings(self, errors):
        for warning in WARNINGS:
            self.assertNotIn(warning, errors)

    def open_outbox(self, session):
        session.click_accessible("Manage Outbox")
        self.assertTrue(wait_until(lambda: session.window_named("^Manage Outbox$"), 20))
        return self.table_named(self.walk(session), "Queued messages")

    def draw_arrow(self, session, window):
        """Presses on the picture and drags out an arrow, as test_recovery's callouts do."""
        session.xdotool("windowactivate", "--sync", str(window))
        time.sleep(0.5)
        session.xdotool("mousemove", "--window", str(window), "400", "350")
        session.xdotool("mousedown", "1")
        for step in range(1, 6):
            session.xdotool("mousemove", "--window", str(window), str(400 + 40 * step),
                            str(350 + 20 * step))
            time.sleep(0.05)
        session.xdotool("mouseup", "1")

    def test_a_screen_reader_reads_everything_without_warnings(self):
        with test_grab.GrabSession(WIDTH, HEIGHT, accessible=True) as s:
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(wait_until(lambda: s.visible_windows(), 20), "no main window")
            self.draw_arrow(s, s.visible_windows()[0])
            self.assertTrue(wait_until(lambda: s.window_named("^Comment$"), 20),
                            "the Comment editor did not open")
            print(self.walk(s))
            s.press("Escape")
            self.assertTrue(wait_until(lambda: not s.window_named("^Comment$"), 10))
            # The Outbox manager: a grid with no rows in a fresh mail database.
            outbox = self.open_outbox(s)
            s.terminate(proc)
            errors = proc.stderr.read()
        self.assert_no_grid_warnings(errors)
        self.assertEqual((outbox["role"], outbox["rows"], outbox["cells"]), ("table", 0, []))
        self.assertEqual(self.visible_captions(outbox), OUTBOX_CAPTIONS)

    def test_a_grid_with_rows_reads_its_rows_cells_and_selection(self):
        with test_grab.GrabSession(WIDTH, HEIGHT, accessible=True) as s:
            with sqlite3.connect(os.path.join(s.settings["DataPath"], "Shotwire.db")) as db:
                db.execute('INSERT INTO Outbox (ID, "From", Too, Subject, Body, Date, Size) '
                           "VALUES (1, 'Tester <tester@example.com>', 'ann@example.com', "
                           "'Quarterly figures', 'See the picture.', '2026-12-01 10:00:00', 2048)")
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(wait_until(lambda: s.visible_windows(), 20), "no main window")
            outbox = self.open_outbox(s)
            s.terminate(proc)
            errors = proc.stderr.read()
        self.assert_no_grid_warnings(errors)
        self.assertEqual((outbox["rows"], len(outbox["cells"])), (1, 1))
        self.assertEqual(outbox["selected"], [0])
        captions = [header and header[0] for header in outbox["headers"]]
        row = dict(zip(captions, outbox["cells"][0]))
        self.assertEqual((row["From"], row["To"], row["Subject"]),
                         ("Tester <tester@example.com>", "ann@example.com", "Quarterly figures"))
        self.assertEqual(self.visible_captions(outbox), OUTBOX_CAPTIONS)


if __name__ == "__main__":
    harness.main()
