"""Grabs in a real Wayland session: sway on its headless backend, the desktop portals, and
the program as a native Wayland client (see wayland_session.py).

The output shows nothing but a solid background, so a grab of the whole screen must be that
colour everywhere; a black frame (an X11 copy in a Wayland session) or no document fails.
"""
import json
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from test_grab import Picture, read_document  # noqa: E402
from wayland_session import WLR_SCREENSHOT, WaylandSession  # noqa: E402
import kwin_screenshot2 as kwin  # noqa: E402

WIDTH, HEIGHT = 800, 600
BACKGROUND = (0x33, 0x99, 0x1a)
# JPEG rounding of a flat colour.
TOLERANCE = 6


def document_ready(path):
    return os.path.exists(path) and os.path.getsize(path) > 8


class WaylandGrabTest(unittest.TestCase):
    def test_grab_screen_handed_to_the_running_program_copies_the_output(self):
        colour = "#%02x%02x%02x" % BACKGROUND
        with WaylandSession(colour, WIDTH, HEIGHT) as session:
            session.install_program(harness.BINARY)
            program = session.start_program()
            self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                            "the program did not start: " + session.program_log())
            # Let the running copy settle before a second one hands the grab over.
            time.sleep(0.5)

            started = time.monotonic()
            handed = session.run_program("--grab=screen")
            self.assertEqual(handed.returncode, 0, handed.stderr)
            document = os.path.join(session.temp_folder(), "screen01.sw")
            self.assertTrue(wait_until(lambda: document_ready(document), 30),
                            "no document was written:\n" + session.logs())
            print("grab handed over to document written: %.0f ms" %
                  ((time.monotonic() - started) * 1000), file=sys.stderr)
            self.assertIsNone(program.poll(), "the running program ended")
            # The portal's file lay in a temporary folder: the program removed it.
            self.assertFalse(os.path.exists(WLR_SCREENSHOT))

            jpeg, comments = read_document(document)
            self.assertEqual(comments, 0)
            picture = Picture(jpeg)
            self.assertEqual(picture.size(), (WIDTH, HEIGHT))
            for y in range(0, HEIGHT, 37):
                for x in range(0, WIDTH, 41):
                    pixel = picture.rgb(x, y)
                    self.assertTrue(
                        all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, BACKGROUND)),
                        "pixel %d,%d is %s, not the background %s" % (x, y, pixel, BACKGROUND))

    def test_grab_region_freezes_the_portals_picture_in_the_overlay(self):
        """`shotwire --grab=region`: the portal's picture of the whole screen, then the frozen
        screen's window over it. (The headless compositor has no pointer to drag with.)"""
        with WaylandSession("#202080", WIDTH, HEIGHT) as session:
            session.install_program(harness.BINARY)
            program = session.start_program()
            self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                            "the program did not start: " + session.program_log())
            # As above: a grab handed over in the program's first moments is lost.
            time.sleep(0.5)
            handed = session.run_program("--grab=region")
            self.assertEqual(handed.returncode, 0, handed.stderr)
            self.assertTrue(
                wait_until(lambda: "Shotwire region" in session.windows(), 30),
                "no frozen screen appeared:\n" + session.logs())
            # The portal's file was read and removed; nothing is written until a choice.
            self.assertTrue(wait_until(lambda: not os.path.exists(WLR_SCREENSHOT), 10))
            self.assertFalse(os.path.exists(os.path.join(session.temp_folder(), "screen01.sw")))
            self.assertIsNone(program.poll(), "the running program ended")

    def grab_window(self, session):
        """`shotwire --grab=window` handed to a running program; the document it wrote."""
        session.install_program(harness.BINARY)
        program = session.start_program()
        self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                        "the program did not start: " + session.program_log())
        time.sleep(0.5)  # as above
        handed = session.run_program("--grab=window")
        self.assertEqual(handed.returncode, 0, handed.stderr)
        document = os.path.join(session.temp_folder(), "screen01.sw")
        self.assertTrue(wait_until(lambda: document_ready(document), 30),
                        "no document was written:\n" + session.logs())
        self.assertIsNone(program.poll(), "the running program ended")
        return read_document(document)

    def assert_colour(self, picture, x, y, expected):
        pixel = picture.rgb(x, y)
        self.assertTrue(all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, expected)),
                        "pixel %d,%d is %s, not %s" % (x, y, pixel, expected))

    def test_grab_window_on_kde_takes_the_focused_window_from_kwin(self):
        with WaylandSession("#808080", WIDTH, HEIGHT) as session:
            calls = session.start_kwin_screenshot("pattern")
            jpeg, comments = self.grab_window(session)
            self.assertEqual(comments, 0)
            picture = Picture(jpeg)
            # The rows' padding is not part of the picture.
            self.assertEqual(picture.size(), (kwin.WIDTH, kwin.HEIGHT))
            # Inside the blocks: a decoder smooths colour across the blocks' borders.
            for x, y, colour in ((2, 2, kwin.RED), (24, 24, kwin.RED), (40, 8, kwin.BLUE),
                                 (60, 26, kwin.BLUE), (8, 40, kwin.GREEN),
                                 (60, 44, kwin.GREEN)):
                self.assert_colour(picture, x, y, colour)
            with open(calls) as f:
                options = [json.loads(line) for line in f]
            self.assertEqual(len(options), 1)
            self.assertEqual(options[0].get("include-decoration"), True)
            self.assertEqual(options[0].get("native-resolution"), True)
            self.assertEqual(options[0].get("include-cursor"), False)


if __name__ == "__main__":
    harness.main()
