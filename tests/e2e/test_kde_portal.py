"""The hot key and the foreground window on a KDE Plasma desktop: KWin on its virtual backend,
KDE's portal backend behind the desktop portal, the program as a native Wayland client (see
kde_session.py).

What is checked is read from the desktop's side: the key kglobalaccel holds for the program,
what pressing it on KWin's keyboard makes the program do, and the pixels KWin hands over for
the focused window.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from kde_session import KdeSession  # noqa: E402
from test_grab import Picture, read_document  # noqa: E402
import pattern_window  # noqa: E402

# Qt's key codes, as kglobalaccel keeps them.
QT_SHIFT, QT_CTRL, QT_ALT = 0x02000000, 0x04000000, 0x08000000
QT_BACKSPACE, QT_DELETE, QT_F11, QT_F12 = 0x01000003, 0x01000007, 0x0100003a, 0x0100003b
# evdev key codes of a keyboard.
KEY_BACKSPACE, KEY_LEFTCTRL, KEY_P, KEY_LEFTSHIFT, KEY_LEFTALT = 14, 29, 25, 42, 56
KEY_F11, KEY_F12, KEY_DOWN, KEY_ENTER, KEY_DELETE = 87, 88, 108, 28, 111

# The HotKey setting; the key kglobalaccel should hold; the keys that press it.
HOT_KEYS = [
    ("Ctrl+Shift+F11", QT_CTRL | QT_SHIFT | QT_F11, (KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_F11)),
    ("Ctrl+Alt+P", QT_CTRL | QT_ALT | ord("P"), (KEY_LEFTCTRL, KEY_LEFTALT, KEY_P)),
    ("Shift+Del", QT_SHIFT | QT_DELETE, (KEY_LEFTSHIFT, KEY_DELETE)),
    ("Alt+BkSp", QT_ALT | QT_BACKSPACE, (KEY_LEFTALT, KEY_BACKSPACE)),
]
# Told already, so no box waits for the user.
SETTINGS = {"HotKeyHelpShown": "1"}
# How long a grab that should not come is given to come anyway.
QUIET_SECONDS = 2
# JPEG rounding of a flat colour.
JPEG_TOLERANCE = 6


def document_ready(path):
    # A document appears under its name only once it is whole (atomic rename).
    return os.path.exists(path) and os.path.getsize(path) > 8


class KdePortalHotKeyTest(unittest.TestCase):
    def start(self, session):
        session.install_program(harness.BINARY)
        program = session.start_program()
        self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                        "the program did not start:\n" + session.logs())
        return program

    def bound_keys(self, session):
        """The keys of the one shortcut kglobalaccel has active for the program, once there
        is one."""
        active = wait_until(lambda: session.shortcuts(action="grab", active=True), 30)
        self.assertEqual(len(active), 1, "grab shortcuts: %s\n%s" %
                         (session.shortcuts(action="grab"), session.logs()))
        return active[0]["keys"]

    def documents(self, session):
        folder = session.temp_folder()
        return sorted(n for n in os.listdir(folder) if n.endswith(".sw")) \
            if os.path.isdir(folder) else []

    def assertGrab(self, session, number):
        document = os.path.join(session.temp_folder(), "screen%02d.sw" % number)
        self.assertTrue(wait_until(lambda: document_ready(document), 30),
                        "no document %d; there are %s\n%s" %
                        (number, self.documents(session), session.logs()))

    def assertGrabs(self, session, count):
        """Exactly `count` grabs so far, and no more coming after them."""
        self.assertGrab(session, count)
        more = wait_until(lambda: len(self.documents(session)) > count, QUIET_SECONDS)
        self.assertFalse(more, "grabs: %s" % self.documents(session))
        self.assertEqual(self.documents(session),
                         ["screen%02d.sw" % n for n in range(1, count + 1)])

    def test_the_hot_key_is_bound_as_set_and_each_press_makes_one_grab(self):
        for setting, qt_key, keys in HOT_KEYS:
            with self.subTest(hot_key=setting):
                started = time.monotonic()
                settings = dict(SETTINGS, HotKey=setting)
                with KdeSession(settings=settings) as session:
                    program = self.start(session)
                    self.assertEqual(self.bound_keys(session), [qt_key])

                    session.press(*keys)
                    self.assertGrab(session, 1)
                    # A press that grabbed twice would leave a third document after this one.
                    session.press(*keys)
                    self.assertGrabs(session, 2)
                    self.assertIsNone(program.poll(), "the program ended")
                print("%s: %.1f s" % (setting, time.monotonic() - started), file=sys.stderr)

    def test_a_hot_key_chosen_in_properties_is_bound_in_place_of_the_old_one(self):
        old_keys = (KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_F11)
        settings = dict(SETTINGS, HotKey="Ctrl+Shift+F11")
        with KdeSession(settings=settings, accessible=True) as session:
            program = self.start(session)
            self.assertEqual(self.bound_keys(session), [QT_CTRL | QT_SHIFT | QT_F11])

            # File > Properties, the General page, the next key in the hot-key list (a screen
            # reader knows the list by the key it shows), OK.
            session.act_without_waiting("Properties", "menu item", "Press", "Shotwire")
            session.act("General", "page tab", "Press", "Properties")
            session.act("Ctrl+Shift+F11", "combo box", "ShowMenu", "Properties")
            session.press(KEY_DOWN)
            session.press(KEY_ENTER)
            session.act("OK", "push button", "Press", "Properties")

            new_key = [QT_CTRL | QT_SHIFT | QT_F12]
            self.assertTrue(
                wait_until(lambda: [s["keys"] for s in
                                    session.shortcuts(action="grab", active=True)] == [new_key],
                           30),
                "grab shortcuts: %s\n%s" % (session.shortcuts(action="grab"), session.logs()))
            # The desktop keeps the old key, for the session that is gone, and fires it for
            # no one.
            self.assertEqual([s["keys"] for s in session.shortcuts(action="grab", active=False)],
                             [[QT_CTRL | QT_SHIFT | QT_F11]])
            session.press(*old_keys)
            session.press(KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_F12)
            self.assertGrabs(session, 1)
            self.assertIsNone(program.poll(), "the program ended")


class KdeWindowGrabTest(unittest.TestCase):
    def test_grab_window_takes_the_focused_window_from_kwin(self):
        # Minimized to a tray, the program has no window of its own to take the focus.
        settings = dict(SETTINGS, StartMinimized="1")
        with KdeSession(settings=settings) as session:
            session.install_program(harness.BINARY)
            session.install_desktop_entries()
            session.start_tray()
            program = session.start_program()
            self.assertTrue(wait_until(lambda: os.path.exists(session.instance_socket()), 30),
                            "the program did not start:\n" + session.logs())
            session.show_pattern_window()

            handed = session.run_program("--grab=window")
            self.assertEqual(handed.returncode, 0, handed.stderr)
            document = os.path.join(session.temp_folder(), "screen01.sw")
            self.assertTrue(wait_until(lambda: document_ready(document), 30),
                            "no document was written:\n" + session.logs())
            jpeg, comments = read_document(document)
            self.assertEqual(comments, 0)
            picture = Picture(jpeg)
            # KWin draws no frame here: the window is its content alone.
            self.assertEqual(picture.size(), (pattern_window.WIDTH, pattern_window.HEIGHT))
            # Inside the blocks: a decoder smooths colour across the blocks' borders.
            for x, y in ((4, 4), (60, 40), (100, 8), (150, 56), (8, 88), (150, 90)):
                expected = pattern_window.colour_at(x, y)
                pixel = picture.rgb(x, y)
                self.assertTrue(all(abs(a - b) <= JPEG_TOLERANCE for a, b in zip(pixel, expected)),
                                "pixel %d,%d is %s, not %s" % (x, y, pixel, expected))
            self.assertIsNone(program.poll(), "the program ended")


if __name__ == "__main__":
    harness.main(verbosity=2)
