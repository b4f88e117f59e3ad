"""Grabs on a desk of several monitors and on a screen scaled to 200 %.

The two monitors are RandR monitors cut out of one Xvfb screen (see Session's screens): a left
one of 800x600 and a right one of 640x480 beside it, so the root window is 1440x600.
"""
import os
import struct
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
import test_grab  # noqa: E402
from test_grab import TILE, blue, frame_geometry, green, red, window_info  # noqa: E402
from test_recovery import RecoverySession  # noqa: E402

LEFT, RIGHT = (800, 600), (640, 480)
DESK = (LEFT[0] + RIGHT[0], max(LEFT[1], RIGHT[1]))


def tips(path):
    """(text, tip x, tip y) of each comment of a .sw document, read from its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    (length,) = struct.unpack_from("<i", data, 0)
    at = 4 + length
    (count,) = struct.unpack_from("<i", data, at)
    at += 4
    found = []
    for _ in range(count):
        tip_x, tip_y = struct.unpack_from("<ii", data, at)
        at += 20
        (l1,) = struct.unpack_from("<i", data, at)
        text = data[at + 4:at + 4 + l1].decode("utf-8")
        at += 4 + l1
        (l2,) = struct.unpack_from("<i", data, at)
        at += 4 + l2 + 16
        found.append((text, tip_x, tip_y))
    return found


def safe_tips(path):
    try:
        return tips(path)
    except (OSError, struct.error):
        return None


class MonitorSession(RecoverySession):
    def green_window(self, x, y, width=300, height=200):
        """An xmessage of solid green at x,y of the desk; gives its id and client geometry."""
        self._start(["xmessage", "-name", "greenwindow", "-geometry",
                     "%dx%d+%d+%d" % (width, height, x, y), "-bg", "#00c000", "Green"])
        windows = wait_until(lambda: self.window_named("greenwindow"), 15)
        if not windows:
            raise AssertionError("xmessage did not appear")
        return windows[0]

    def client_geometry(self, window):
        info = window_info(self, window)
        return (info["Absolute upper-left X"], info["Absolute upper-left Y"], info["Width"],
                info["Height"])


class MonitorTest(unittest.TestCase):
    # Borrowed, not inherited: inheriting would run the grab tests here once more.
    assertGrabDocument = test_grab.GrabTest.assertGrabDocument

    def assertGreenAround(self, picture, x, y, width, height):
        """Green inside the given rectangle of the picture (its edges left out)."""
        points = [(px, py) for px in range(x + 20, x + width - 20, 10)
                  for py in range(y + 40, y + height - 10, 10)]
        greens = [p for p in points if green(picture.rgb(*p))]
        self.assertGreater(len(greens), len(points) * 3 // 4,
                           "the window at %d,%d is not in the picture" % (x, y))

    def test_whole_screen_spans_both_monitors(self):
        with MonitorSession(screens=[LEFT, RIGHT]) as s:
            proc = s.start_in_tray()
            s.show_pattern()
            window = s.green_window(LEFT[0] + 150, 100)
            s.run(["xdotool", "windowmove", "--sync", window, str(LEFT[0] + 150), "100"])
            gx, gy, gw, gh = s.client_geometry(window)
            self.assertGreaterEqual(gx, LEFT[0], "the window is not on the right monitor")
            second = s.run_program("--grab=screen", timeout=15)
            self.assertEqual(second.returncode, 0, second.stderr)
            picture = self.assertGrabDocument(s, 1, DESK)
            # The left monitor's tiles, clear of the window's frame on the right one.
            for ty in range(0, (LEFT[1] - 40) // TILE):
                for tx in range(0, LEFT[0] // TILE):
                    x, y = tx * TILE, ty * TILE
                    self.assertTrue(red(picture.rgb(x + 16, y + 16)), "no red at %d,%d" % (x, y))
                    self.assertTrue(blue(picture.rgb(x + 48, y + 48)),
                                    "no blue at %d,%d" % (x, y))
            # The right monitor's tiles below the window, in step with the left ones.
            for tx in range(LEFT[0] // TILE + 1, DESK[0] // TILE):
                x, y = tx * TILE, 5 * TILE
                self.assertTrue(red(picture.rgb(x + 16, y + 16)), "no red at %d,%d" % (x, y))
                self.assertTrue(blue(picture.rgb(x + 48, y + 48)), "no blue at %d,%d" % (x, y))
            self.assertGreenAround(picture, gx, gy, gw, gh)
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_foreground_window_on_the_second_monitor(self):
        with MonitorSession(screens=[LEFT, RIGHT],
                            settings={"CaptureMode": "Foreground Window"}) as s:
            proc = s.start_in_tray()
            s.show_pattern()
            window = s.green_window(LEFT[0] + 200, 150)
            s.run(["xdotool", "windowmove", "--sync", window, str(LEFT[0] + 200), "150"])
            s.run(["xdotool", "windowactivate", "--sync", window])
            x, y, width, height = frame_geometry(s, window)
            self.assertGreaterEqual(x, LEFT[0], "the window is not on the right monitor")
            self.assertLessEqual(x + width, DESK[0])
            s.press("ctrl+a")
            picture = self.assertGrabDocument(s, 1, (width, height))
            gx, gy, gw, gh = s.client_geometry(window)
            self.assertGreenAround(picture, gx - x, gy - y, gw, gh)
            # Nothing of the root pattern beside it.
            self.assertFalse(any(red(picture.rgb(px, py))
                                 for px in range(gx - x + 10, gx - x + gw - 10, 8)
                                 for py in range(gy - y + 10, gy - y + gh - 10, 8)))
            self.assertEqual(s.terminate(proc), 0)

    def test_scaled_screen_grabs_device_pixels_and_callouts_land_where_clicked(self):
        with MonitorSession(1280, 800) as s:
            s.env["QT_SCALE_FACTOR"] = "2"
            s.show_pattern()
            proc = s.start_in_tray()
            s.press("ctrl+a")
            picture = self.assertGrabDocument(s, 1, (1280, 800))
            self.assertTrue(red(picture.rgb(16, 16)) and blue(picture.rgb(48, 48)))
            window = s.main_window()
            s.xdotool("windowactivate", "--sync", str(window))
            wx, wy, ww, wh = s.client_geometry(window)
            presses = [(ww * 2 // 5, wh // 2), (ww * 2 // 5 + 160, wh // 2 + 90)]
            for number, start in enumerate(presses):
                s.draw_callout("Mark %d" % number, start=start,
                               end=(start[0] + 120, start[1] + 70))
                self.assertTrue(wait_until(
                    lambda: len(safe_tips(s.document(1)) or []) == number + 1, 15),
                    "callout %d was not kept" % number)
            marks = sorted(tips(s.document(1)))
            (_, x0, y0), (_, x1, y1) = marks
            # One device pixel of the mouse is one pixel of the picture.
            self.assertLessEqual(abs((x1 - x0) - 160), 3, marks)
            self.assertLessEqual(abs((y1 - y0) - 90), 3, marks)
            # The picture starts inside the window, so the tip is where the press was.
            origin = (wx + presses[0][0] - x0, wy + presses[0][1] - y0)
            self.assertTrue(wx <= origin[0] < wx + ww // 4 and wy <= origin[1] < wy + wh // 2,
                            "picture origin %s in window %s" % (origin, (wx, wy, ww, wh)))
            # The picture shown on screen is at 1:1: a grab of the screen shows its tiles
            # 64 device pixels apart from that origin on (not 128, as when blown up).
            s.press("ctrl+a")
            shown = self.assertGrabDocument(s, 2, (1280, 800))
            ox, oy = origin
            for tx in range(0, 3):
                x = ox + tx * TILE
                self.assertTrue(red(shown.rgb(x + 16, oy + 16)), "no red at %d" % x)
                self.assertTrue(blue(shown.rgb(x + 48, oy + 16)), "no blue at %d" % x)
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)


if __name__ == "__main__":
    harness.main(verbosity=2)
