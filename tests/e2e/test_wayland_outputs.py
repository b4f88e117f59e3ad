"""Whole-screen grabs on a Wayland desk of two outputs, one of them at scale 2.

sway's headless backend makes the outputs, side by side with their tops aligned, each a solid
colour of its own. The program asks the real Screenshot portal; xdg-desktop-portal-wlr answers
with grim's picture of the whole layout, drawn at the greatest scale of any output. So a scale-2
output keeps its device pixels, a scale-1 output beside it is doubled, and the part of the
layout's bounding box that no output covers is left empty (black once the alpha is dropped).

On an output at scale 2 the tab shows that picture one device pixel to one picture pixel: a
virtual mouse and keyboard (virtual_input.py) draw callouts on it, and their tips lie where the
presses were, in device pixels.
"""
import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from test_grab import Picture, read_document  # noqa: E402
from test_monitors import safe_tips, tips  # noqa: E402
from wayland_session import WLR_SCREENSHOT, Output, WaylandSession  # noqa: E402

LEFT, RIGHT = (0xc0, 0x30, 0x20), (0x20, 0x40, 0xc0)
EMPTY = (0, 0, 0)
# JPEG rounding of a flat colour.
TOLERANCE = 6
# Samples keep this far from an edge between colours, where JPEG's blocks blur them.
MARGIN = 16


def hex_colour(rgb):
    return "#%02x%02x%02x" % rgb


# Told already, so its box is not one of the windows on the screen.
SETTINGS = {"HotKeyHelpShown": "1"}

# Each case: the outputs (device-pixel mode and scale), the picture's size, and the areas
# of the picture (x, y, width, height) with the colour each must hold.
CASES = [
    ("two outputs at scale 1",
     [Output(800, 600, hex_colour(LEFT)), Output(640, 480, hex_colour(RIGHT))],
     (1440, 600),
     [((0, 0, 800, 600), LEFT), ((800, 0, 640, 480), RIGHT), ((800, 480, 640, 120), EMPTY)]),
    # The right output is 640x480 logical, 1280x960 device pixels; the left one is drawn at
    # scale 2 as well.
    ("a scale-1 output beside a scale-2 output",
     [Output(800, 600, hex_colour(LEFT)), Output(1280, 960, hex_colour(RIGHT), scale=2)],
     (2880, 1200),
     [((0, 0, 1600, 1200), LEFT), ((1600, 0, 1280, 960), RIGHT),
      ((1600, 960, 1280, 240), EMPTY)]),
    ("a scale-2 output left of a scale-1 output",
     [Output(1280, 960, hex_colour(LEFT), scale=2), Output(800, 600, hex_colour(RIGHT))],
     (2880, 1200),
     [((0, 0, 1280, 960), LEFT), ((0, 960, 1280, 240), EMPTY), ((1280, 0, 1600, 1200), RIGHT)]),
]


# Evdev key codes of the letters the callouts' texts use, and of Alt's O.
KEYS = {"f": 33, "i": 23, "r": 19, "s": 31, "t": 20, "e": 18, "c": 46, "o": 24, "n": 49,
        "d": 32}
ALT_MASK = 8


def document_ready(path):
    return os.path.exists(path) and os.path.getsize(path) > 8


class WaylandOutputsTest(unittest.TestCase):
    def grab_screen(self, session):
        """`shotwire --grab=screen` handed to a running program; the picture it kept."""
        session.install_program(harness.BINARY)
        self.program = program = session.start_program()
        self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                        "the program did not start: " + session.program_log())
        # With no tray the main window is shown: once it is mapped, the program is running.
        self.assertTrue(wait_until(session.windows, 30),
                        "the main window did not appear:\n" + session.logs())
        handed = session.run_program("--grab=screen")
        self.assertEqual(handed.returncode, 0, handed.stderr)
        document = os.path.join(session.temp_folder(), "screen01.sw")
        self.assertTrue(wait_until(lambda: document_ready(document), 30),
                        "no document was written:\n" + session.logs())
        self.assertIsNone(program.poll(), "the running program ended")
        self.assertFalse(os.path.exists(WLR_SCREENSHOT), "the portal's file was left behind")
        jpeg, comments = read_document(document)
        self.assertEqual(comments, 0)
        self.document = document
        return Picture(jpeg)

    def assertArea(self, picture, area, expected):
        x, y, width, height = area
        for py in range(y + MARGIN, y + height - MARGIN + 1, 23):
            for px in range(x + MARGIN, x + width - MARGIN + 1, 29):
                pixel = picture.rgb(px, py)
                self.assertTrue(all(abs(a - b) <= TOLERANCE for a, b in zip(pixel, expected)),
                                "pixel %d,%d is %s, not %s" % (px, py, pixel, expected))

    def test_whole_screen_takes_every_output_where_it_lies(self):
        for name, outputs, size, areas in CASES:
            with self.subTest(name):
                with WaylandSession(None, outputs=outputs, settings=SETTINGS) as session:
                    picture = self.grab_screen(session)
                    self.assertEqual(picture.size(), size)
                    for area, colour in areas:
                        self.assertArea(picture, area, colour)

    def draw_callout(self, session, command, text, start, end):
        """Presses at start (logical pixels of the layout), drags to end, types the text into
        the "Comment" editor and keeps it."""
        layout = "%d %d" % session.outputs[0].logical_size()
        command("move %d %d %s" % (start[0], start[1], layout))
        command("down")
        for step in range(1, 6):
            command("move %d %d %s" % (start[0] + (end[0] - start[0]) * step // 5,
                                       start[1] + (end[1] - start[1]) * step // 5, layout))
        command("up")
        self.assertTrue(wait_until(lambda: session.focused_window() == "Comment", 15),
                        "the comment editor did not open with the keyboard:\n" + session.logs())
        for letter in text:
            command("key %d" % KEYS[letter])
        command("mods %d" % ALT_MASK)
        command("key %d" % KEYS["o"])
        command("mods 0")
        self.assertTrue(wait_until(lambda: "Comment" not in session.windows(), 15),
                        "the comment editor did not close:\n" + session.logs())

    def test_callouts_on_a_scale_2_output_land_on_the_device_pixels_clicked(self):
        output = Output(1280, 960, hex_colour(RIGHT), scale=2)
        with WaylandSession(None, outputs=[output], settings=SETTINGS,
                                hide_windows=False) as session:
            # Before the program: it takes the seat's pointer and keyboard as it starts, so
            # no event is sent before it listens.
            command = session.start_input()
            picture = self.grab_screen(session)
            self.assertEqual(picture.size(), (1280, 960))
            self.assertTrue(wait_until(session.screen_still, 15, interval=0.01),
                            "the screen did not settle:\n" + session.logs())
            windows = session.window_rects()
            self.assertEqual(len(windows), 1, windows)
            wx, wy, ww, wh = windows[0][1]
            # Logical pixels: 80 of them are 160 device pixels of the output.
            presses = [(wx + ww * 2 // 5, wy + wh // 2), (wx + ww * 2 // 5 + 80, wy + wh // 2 + 45)]
            for number, (text, start) in enumerate(zip(("first", "second"), presses)):
                end = (start[0] + 100, start[1] + 60)
                self.draw_callout(session, command, text, start, end)
                self.assertTrue(wait_until(
                    lambda: len(safe_tips(self.document) or []) == number + 1, 15),
                    "callout %d was not kept:\n%s" % (number, session.logs()))
            marks = sorted(tips(self.document))
            self.assertEqual([text for text, _, _ in marks], ["first", "second"])
            (_, x0, y0), (_, x1, y1) = marks
            # One device pixel of the output is one pixel of the picture.
            self.assertLessEqual(abs((x1 - x0) - 160), 3, marks)
            self.assertLessEqual(abs((y1 - y0) - 90), 3, marks)
            # The picture starts inside the window, so the tip is where the press was.
            origin = (presses[0][0] - x0 / 2, presses[0][1] - y0 / 2)
            self.assertTrue(wx <= origin[0] < wx + ww // 4 and wy <= origin[1] < wy + wh // 2,
                            "picture origin %s in window %s" % (origin, (wx, wy, ww, wh)))
            self.assertIsNone(self.program.poll(), "the running program ended")


if __name__ == "__main__":
    harness.main(verbosity=2)
