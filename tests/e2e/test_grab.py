"""Grabs as the user makes them: the global hot key, the foreground window, `shotwire --grab`.

Each test runs the real program on its own Xvfb with openbox and trayer (see harness.py) and
checks the working documents it writes into its private temporary folder.
"""
import os
import struct
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Session, wait_until  # noqa: E402

WIDTH, HEIGHT = 1280, 800


def read_document(path):
    """(JPEG bytes, comment count) of a .sw file; fails when the layout is not J + 8 bytes."""
    with open(path, "rb") as f:
        data = f.read()
    assert len(data) >= 8, "document shorter than its two counts"
    (length,) = struct.unpack_from("<I", data, 0)
    assert len(data) == length + 8, "document is %d bytes, J is %d" % (len(data), length)
    (count,) = struct.unpack_from("<I", data, 4 + length)
    return data[4:4 + length], count


class Picture:
    """A JPEG as djpeg decodes it (an independent decoder): size and RGB pixels."""

    def __init__(self, jpeg):
        out = subprocess.run(["djpeg", "-pnm"], input=jpeg, capture_output=True,
                             check=True).stdout
        fields = out.split(maxsplit=4)  # P6, width, height, maxval, pixels
        assert fields[0] == b"P6", "djpeg did not produce a colour picture"
        self.width, self.height = int(fields[1]), int(fields[2])
        self.pixels = fields[4]

    def size(self):
        return self.width, self.height

    def rgb(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])


def jpeg_size(jpeg):
    return Picture(jpeg).size()


# The root window's pattern for whole-screen grabs: 64-pixel tiles whose top-left quarter is
# red and the rest blue. A grab that copies nothing (a black frame) or the wrong place fails.
TILE = 64


def pattern_file(folder):
    """An XBM bitmap of one tile; set bits take the foreground colour."""
    path = os.path.join(folder, "tile.xbm")
    row_bytes = TILE // 8
    data = []
    for y in range(TILE):
        for byte in range(row_bytes):
            bits = 0xFF if y < TILE // 2 and byte < row_bytes // 2 else 0x00
            data.append("0x%02x" % bits)
    with open(path, "w") as f:
        f.write("#define tile_width %d\n#define tile_height %d\n" % (TILE, TILE))
        # Short lines: the X bitmap reader reads the file a line of at most 255 bytes at once.
        f.write("static unsigned char tile_bits[] = {\n")
        for start in range(0, len(data), 12):
            f.write("   %s,\n" % ", ".join(data[start:start + 12]))
        f.write("};\n")
    return path


def red(rgb):
    return rgb[0] > 190 and rgb[1] < 70 and rgb[2] < 70


def blue(rgb):
    return rgb[2] > 190 and rgb[0] < 70 and rgb[1] < 70


def green(rgb):
    return rgb[1] > 150 and rgb[0] < 80 and rgb[2] < 80


def window_info(session, window):
    """The fields xwininfo gives for the window (geometry, parent, root), numbers as ints."""
    info = {}
    text = session.run(["xwininfo", "-id", str(window)]).stdout + \
        session.run(["xwininfo", "-children", "-id", str(window)]).stdout
    for line in text.splitlines():
        key, _, value = line.strip().partition(":")
        value = value.strip()
        if key in ("Root window id", "Parent window id"):
            info[key] = value.split()[0]
        elif value.lstrip("-").isdigit():
            info[key] = int(value)
    return info


def frame_geometry(session, window):
    """x, y, width, height of the window manager's frame around a client window: its
    ancestor just below the root, border included."""
    current = window
    while True:
        info = window_info(session, current)
        if info["Parent window id"] == info["Root window id"]:
            border = info.get("Border width", 0)
            # xwininfo's absolute corner is already the outer one, border included.
            return (info["Absolute upper-left X"], info["Absolute upper-left Y"],
                    info["Width"] + 2 * border, info["Height"] + 2 * border)
        current = info["Parent window id"]


class GrabSession(Session):
    """A session whose program runs in the tray with the hot key ready."""

    def __enter__(self):
        super().__enter__()
        # The grab must not take the session for a Wayland one.
        for name in ("XDG_SESSION_TYPE", "WAYLAND_DISPLAY"):
            self.env.pop(name, None)
        return self

    def start_in_tray(self, *args):
        proc = self.start_program(*args)
        if not wait_until(lambda: "Shotwire" in self.tray_icons(), 20):
            raise AssertionError("no tray icon appeared")
        # The tray icon shows first and the settings (with them the hot key) are read right
        # after; give the start a moment to finish before pressing keys.
        time.sleep(0.5)
        return proc

    def document(self, number):
        return os.path.join(self.temp_folder(), "screen%02d.sw" % number)

    def wait_for_document(self, number, timeout=15):
        path = self.document(number)

        def complete():
            # The document appears under its name only once it is whole (atomic rename).
            return os.path.exists(path) and os.path.getsize(path) > 8

        return wait_until(complete, timeout)

    def show_pattern(self):
        """Puts the tile pattern on the root window."""
        result = self.run(["xsetroot", "-bitmap", pattern_file(self.root),
                           "-fg", "#ff0000", "-bg", "#0000ff"])
        if result.returncode != 0:
            raise AssertionError("xsetroot failed: " + result.stderr)

    def press(self, keys):
        return self.xdotool("key", keys)

    def window_named(self, name):
        return self.run(["xdotool", "search", "--onlyvisible", "--name", name]).stdout.split()


class GrabTest(unittest.TestCase):
    def assertGrabDocument(self, session, number, size):
        """The document of grab `number` with its size checked; gives its picture."""
        self.assertTrue(session.wait_for_document(number),
                        "screen%02d.sw was not written" % number)
        jpeg, count = read_document(session.document(number))
        self.assertEqual(count, 0)
        picture = Picture(jpeg)
        self.assertEqual(picture.size(), size)
        return picture

    def assertShowsThePattern(self, picture):
        """The root pattern at tile centres across the screen, clear of the tray's corner."""
        for ty in range(0, (picture.height - 40) // TILE):
            for tx in range(0, picture.width // TILE, 3):
                x, y = tx * TILE, ty * TILE
                self.assertTrue(red(picture.rgb(x + 16, y + 16)),
                                "no red at %d,%d: %s" % (x + 16, y + 16,
                                                         picture.rgb(x + 16, y + 16)))
                for dx, dy in ((48, 16), (16, 48), (48, 48)):
                    self.assertTrue(blue(picture.rgb(x + dx, y + dy)),
                                    "no blue at %d,%d" % (x + dx, y + dy))

    def test_stale_document_is_skipped_and_numlock_does_not_matter(self):
        with GrabSession(WIDTH, HEIGHT) as s:
            proc = s.start_in_tray()
            for number in range(1, 5):
                s.press("ctrl+a")
                self.assertTrue(s.wait_for_document(number), "grab %d missing" % number)
            # Five pages now (EMail + four tabs): the next grab would be screen05.sw.
            with open(s.document(5), "wb") as f:
                f.write(b"stale")
            s.press("Num_Lock")
            s.press("ctrl+a")
            self.assertGrabDocument(s, 6, (WIDTH, HEIGHT))
            with open(s.document(5), "rb") as f:
                self.assertEqual(f.read(), b"stale", "the stale document was overwritten")
            s.press("Num_Lock")
            self.assertEqual(s.terminate(proc), 0)

    def test_foreground_window_partly_off_the_left_edge(self):
        with GrabSession(WIDTH, HEIGHT, settings={"CaptureMode": "Foreground Window"}) as s:
            proc = s.start_in_tray()
            s.show_pattern()
            s._start(["xmessage", "-name", "grabtarget", "-geometry", "400x200+300+300",
                      "-bg", "#00c000", "A window to grab"])
            windows = wait_until(lambda: s.window_named("grabtarget"), 10)
            self.assertTrue(windows, "xmessage did not appear")
            window = windows[0]
            s.run(["xdotool", "windowmove", "--sync", window, "-150", "300"])
            s.run(["xdotool", "windowactivate", "--sync", window])
            x, _, width, height = frame_geometry(s, window)
            self.assertLess(x, 0, "the window manager kept the window on screen")
            # The frame's part left of the screen edge is not in the picture.
            expected = (width + x, height)
            s.press("ctrl+a")
            picture = self.assertGrabDocument(s, 1, expected)
            # The window's own green fills most of the picture's right half; the root
            # pattern around it is not in it.
            points = [(x, y) for x in range(picture.width // 2, picture.width - 8, 4)
                      for y in range(picture.height // 3, picture.height - 8, 4)]
            greens = sum(1 for p in points if green(picture.rgb(*p)))
            self.assertGreater(greens, len(points) // 2, "the window's pixels are not there")
            self.assertFalse(any(red(picture.rgb(*p)) for p in points))
            self.assertEqual(s.terminate(proc), 0)

    def test_grab_closes_the_open_properties_dialog(self):
        with GrabSession(WIDTH, HEIGHT) as s:
            proc = s.start_in_tray()
            s.open_tray_menu()
            s.press("p")  # "&Properties"
            self.assertTrue(wait_until(lambda: s.window_named("^Properties$"), 10),
                            "the Properties dialog did not open")
            s.press("ctrl+a")
            self.assertTrue(s.wait_for_document(1), "no grab while the dialog was open")
            self.assertTrue(wait_until(lambda: not s.window_named("^Properties$"), 10),
                            "the grab left the Properties dialog open")
            self.assertTrue(wait_until(s.main_window_shown, 10))
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_hot_key_from_the_tray_shows_new_tabs(self):
        """The hot key while the program sits in the tray grabs the pattern and brings the
        window with the new tab; a second press makes the next document."""
        with GrabSession(WIDTH, HEIGHT) as s:
            s.show_pattern()
            proc = s.start_in_tray()
            s.press("ctrl+a")
            picture = self.assertGrabDocument(s, 1, (WIDTH, HEIGHT))
            self.assertShowsThePattern(picture)
            self.assertTrue(wait_until(s.main_window_shown, 10),
                            "the grab did not bring the main window")
            s.press("ctrl+a")
            self.assertGrabDocument(s, 2, (WIDTH, HEIGHT))
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_grabs_from_the_command_line(self):
        """`shotwire --grab` starting the program, then second processes asking the running
        one, on one X server."""
        with GrabSession(WIDTH, HEIGHT) as s:
            s.show_pattern()
            # No program runs yet: --grab starts it, grabs, and it stays.
            proc = s.start_program("--grab")
            picture = self.assertGrabDocument(s, 1, (WIDTH, HEIGHT))
            self.assertShowsThePattern(picture)
            self.assertTrue(wait_until(s.main_window_shown, 10))
            self.assertIsNone(proc.poll(), "the first start ended after its grab")
            self.assertTrue(wait_until(lambda: "Shotwire" in s.tray_icons(), 20),
                            "no tray icon appeared")

            # A second process hands its grab to the running one and ends.
            second = s.run_program("--grab", timeout=10)
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertGrabDocument(s, 2, (WIDTH, HEIGHT))
            self.assertTrue(wait_until(s.main_window_shown, 10))
            second = s.run_program("--grab=screen", timeout=10)
            self.assertEqual(second.returncode, 0, second.stderr)
            self.assertGrabDocument(s, 3, (WIDTH, HEIGHT))

            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

if __name__ == "__main__":
    harness.main(verbosity=2)
