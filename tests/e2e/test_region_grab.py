"""Region grabs as the user makes them: the hot key or `shotwire --grab=region` freezes the
screen, a drag with the mouse chooses the rectangle, Esc gives up.

Each test runs the real program on its own Xvfb with openbox and trayer (see harness.py), puts
the tile pattern on the root window and checks the documents in the private temporary folder.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
import test_grab  # noqa: E402
from test_grab import TILE, GrabSession, blue, frame_geometry, red  # noqa: E402

WIDTH, HEIGHT = 1280, 800
OVERLAY = "^Shotwire region$"


def tile_colour_is_red(x, y):
    """What the root pattern shows at x, y of the screen: red in a tile's top-left quarter."""
    return x % TILE < TILE // 2 and y % TILE < TILE // 2


class RegionSession(GrabSession):
    def overlay_shown(self):
        return wait_until(lambda: self.window_named(OVERLAY), 15)

    def overlay_gone(self):
        return wait_until(lambda: not self.window_named(OVERLAY), 15)

    def hide_main_window(self):
        """Closes the main window to the tray, so the screen shows the pattern again."""
        windows = self.visible_windows()
        if windows:
            self.close_window(windows[0])
        if not wait_until(lambda: not self.visible_windows(), 10):
            raise AssertionError("the main window did not hide")

    def drag(self, start, end):
        """Presses the left button at start, moves on in two steps, releases at end."""
        middle = ((start[0] + end[0]) // 2, (start[1] + end[1]) // 2)
        self.xdotool("mousemove", str(start[0]), str(start[1]))
        self.xdotool("mousedown", "1")
        for point in (middle, end):
            self.xdotool("mousemove", str(point[0]), str(point[1]))
        self.xdotool("mouseup", "1")


class RegionGrabTest(unittest.TestCase):
    # Borrowed, not inherited: inheriting would run the grab tests here once more.
    assertGrabDocument = test_grab.GrabTest.assertGrabDocument

    def assertShowsThePatternFrom(self, picture, left, top):
        """The picture's pixels are the root pattern's from left, top of the screen on,
        looked at away from the tile edges (JPEG blurs them)."""
        checked = 0
        for y in range(2, picture.height - 2, 5):
            for x in range(2, picture.width - 2, 5):
                sx, sy = left + x, top + y
                if min(sx % (TILE // 2), sy % (TILE // 2)) < 4 or \
                        max(sx % (TILE // 2), sy % (TILE // 2)) > TILE // 2 - 4:
                    continue
                rgb = picture.rgb(x, y)
                expected = red if tile_colour_is_red(sx, sy) else blue
                self.assertTrue(expected(rgb), "pixel %d,%d (screen %d,%d) is %s" %
                                (x, y, sx, sy, rgb))
                checked += 1
        self.assertGreater(checked, picture.width * picture.height // 100)

    def test_hot_key_and_drag_grab_that_rectangle(self):
        """At scale 1 and with the screen scaled to 200 %: the rectangle dragged, in device
        pixels, becomes the tab's picture."""
        for scale in (None, "2"):
            with self.subTest(scale=scale), \
                    RegionSession(WIDTH, HEIGHT, settings={"CaptureMode": "Region"}) as s:
                if scale:
                    s.env["QT_SCALE_FACTOR"] = scale
                s.show_pattern()
                proc = s.start_in_tray()
                s.press("ctrl+a")
                self.assertTrue(s.overlay_shown(), "the frozen screen did not appear")
                s.drag((100, 50), (740, 530))
                picture = self.assertGrabDocument(s, 1, (640, 480))
                self.assertShowsThePatternFrom(picture, 100, 50)
                self.assertTrue(s.overlay_gone())
                self.assertTrue(wait_until(s.main_window_shown, 10),
                                "the grab did not bring the main window")
                # Dragged up and to the left, from the command line this time.
                s.hide_main_window()
                second = s.run_program("--grab=region", timeout=10)
                self.assertEqual(second.returncode, 0, second.stderr)
                self.assertTrue(s.overlay_shown(), "--grab=region showed no frozen screen")
                s.drag((1000, 700), (873, 611))
                picture = self.assertGrabDocument(s, 2, (127, 89))
                self.assertShowsThePatternFrom(picture, 873, 611)
                self.assertIsNone(proc.poll())
                self.assertEqual(s.terminate(proc), 0)

    def test_region_across_two_monitors(self):
        """Two monitors side by side (800x600 and 640x480): the frozen screen covers both,
        and a rectangle across their border holds the pixels of each."""
        with RegionSession(screens=[(800, 600), (640, 480)],
                           settings={"CaptureMode": "Region"}) as s:
            s.show_pattern()
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(s.overlay_shown(), "the frozen screen did not appear")
            s.drag((690, 110), (930, 290))
            picture = self.assertGrabDocument(s, 1, (240, 180))
            self.assertShowsThePatternFrom(picture, 690, 110)
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_esc_gives_no_tab(self):
        with RegionSession(WIDTH, HEIGHT) as s:
            s.show_pattern()
            proc = s.start_in_tray()
            second = s.run_program("--grab=region", timeout=10)
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertTrue(s.overlay_shown(), "--grab=region showed no frozen screen")
            s.xdotool("mousemove", "200", "200", "mousedown", "1", "mousemove", "400", "300")
            s.press("Escape")
            self.assertTrue(s.overlay_gone(), "Esc left the frozen screen")
            s.xdotool("mouseup", "1")
            # The next grab is the first document: the cancelled one made no tab.
            s.run_program("--grab=region", timeout=10)
            self.assertTrue(s.overlay_shown())
            s.drag((64, 64), (128, 96))
            picture = self.assertGrabDocument(s, 1, (64, 32))
            self.assertShowsThePatternFrom(picture, 64, 64)
            self.assertEqual(sorted(os.listdir(s.temp_folder())).count("screen02.sw"), 0)
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_region_over_the_open_properties_dialog(self):
        """The frozen screen takes the mouse even while a modal dialog is open, and the grab
        ends the dialog as any grab does."""
        with RegionSession(WIDTH, HEIGHT, settings={"CaptureMode": "Region"}) as s:
            s.show_pattern()
            proc = s.start_in_tray()
            s.open_tray_menu()
            s.press("p")  # "&Properties"
            dialogs = wait_until(lambda: s.window_named("^Properties$"), 10)
            self.assertTrue(dialogs, "the Properties dialog did not open")
            # A rectangle of the pattern beside the dialog, which the frozen screen shows too.
            dx, dy, dw, dh = frame_geometry(s, dialogs[0])
            left = 16 if dx >= 16 + 200 else dx + dw + 16
            self.assertLessEqual(left + 200, WIDTH, "no room beside the dialog")
            s.press("ctrl+a")
            self.assertTrue(s.overlay_shown())
            s.drag((left, 100), (left + 200, 250))
            picture = self.assertGrabDocument(s, 1, (200, 150))
            self.assertShowsThePatternFrom(picture, left, 100)
            self.assertTrue(wait_until(lambda: not s.window_named("^Properties$"), 10),
                            "the grab left the Properties dialog open")
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)


if __name__ == "__main__":
    harness.main(verbosity=2)
