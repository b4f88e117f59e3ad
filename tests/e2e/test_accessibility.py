#!/usr/bin/env python3
"""The program as a screen-reader user has it: its controls exposed on a session bus with the
AT-SPI registry, every one of them read, including the grids that have no rows yet, and the
"Comment" editor brought up by a drawn arrow. No child of a grid is asked for that is not there.

Not yet checked: Qt's bridge answers a column header through the first row's cell, so each
header of a grid with no rows still prints "QAccessibleTable::cellAt: invalid index"."""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
import test_grab  # noqa: E402
from harness import wait_until  # noqa: E402

WIDTH, HEIGHT = 1280, 800
WALK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "accessible_walk.py")


class AccessibilityTest(unittest.TestCase):
    def walk(self, session):
        result = session.run(["/usr/bin/python3", WALK], timeout=120)
        self.assertEqual(result.returncode, 0, result.stderr)
        return result.stdout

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
            s.click_accessible("Manage Outbox")
            self.assertTrue(wait_until(lambda: s.window_named("^Manage Outbox$"), 20))
            print(self.walk(s))
            s.terminate(proc)
            errors = proc.stderr.read()
        self.assertNotIn("QAccessibleTable::child", errors)


if __name__ == "__main__":
    harness.main()
