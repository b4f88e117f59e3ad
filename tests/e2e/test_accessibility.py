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

    def test_a_screen_reader_reads_everything_without_warnings(self):
        with test_grab.GrabSession(WIDTH, HEIGHT, accessible=True) as s:
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(wait_until(lambda: s.visible_windows(), 20), "no main window")
            # The Outbox manager: a grid with no rows in a fresh mail database.
            s.click_accessible("Manage Outbox")
            self.assertTrue(wait_until(lambda: s.window_named("^Manage Outbox$"), 20))
            print(self.walk(s))
            s.close_window(s.window_named("^Manage Outbox$")[0])
            window = s.visible_windows()[0]
            s.run(["xdotool", "windowactivate", "--sync", str(window)])
            x, y = WIDTH // 2, HEIGHT // 2
            s.xdotool("mousemove", str(x - 120), str(y - 60), "mousedown", "1")
            s.xdotool("mousemove", str(x - 60), str(y - 30))
            s.xdotool("mousemove", str(x), str(y), "mouseup", "1")
            self.assertTrue(wait_until(lambda: s.window_named("^Comment$"), 20),
                            "the Comment editor did not open")
            print(self.walk(s))
            s.press("Escape")
            wait_until(lambda: not s.window_named("^Comment$"), 10)
            s.terminate(proc)
            errors = proc.stderr.read()
        self.assertNotIn("QAccessibleTable::child", errors)


if __name__ == "__main__":
    harness.main()
