"""The hot key on a KDE Plasma desktop: KWin on its virtual backend, KDE's portal backend behind
the desktop portal, the program as a native Wayland client (see kde_session.py).

What is checked is read from the desktop's side: the key kglobalaccel holds for the program,
and what pressing it on KWin's keyboard makes the program do.
"""
import os
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from kde_session import KdeSession  # noqa: E402

# Qt's key codes, as kglobalaccel keeps them.
QT_SHIFT, QT_CTRL, QT_ALT = 0x02000000, 0x04000000, 0x08000000
QT_BACKSPACE, QT_DELETE, QT_F11 = 0x01000003, 0x01000007, 0x0100003a
# evdev key codes of a keyboard.
KEY_BACKSPACE, KEY_LEFTCTRL, KEY_P, KEY_LEFTSHIFT, KEY_LEFTALT = 14, 29, 25, 42, 56
KEY_F11, KEY_DELETE = 87, 111

# The HotKey setting; the key kglobalaccel should hold; the keys that press it.
HOT_KEYS = [
    ("Ctrl+Shift+F11", QT_CTRL | QT_SHIFT | QT_F11, (KEY_LEFTCTRL, KEY_LEFTSHIFT, KEY_F11)),
    ("Ctrl+Alt+P", QT_CTRL | QT_ALT | ord("P"), (KEY_LEFTCTRL, KEY_LEFTALT, KEY_P)),
    ("Shift+Del", QT_SHIFT | QT_DELETE, (KEY_LEFTSHIFT, KEY_DELETE)),
    ("Alt+BkSp", QT_ALT | QT_BACKSPACE, (KEY_LEFTALT, KEY_BACKSPACE)),
]
# Told already, so no box waits for the user.
SETTINGS = {"HotKeyHelpShown": "1"}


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
        self.assertEqual(len(active), 1, "active grab shortcuts: %s\n%s" %
                         (session.shortcuts(), session.logs()))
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
                    session.press(*keys)
                    self.assertGrab(session, 2)
                    # A grab handed over after the presses comes after any the presses made:
                    # a press that made two grabs would leave this one a number further on.
                    handed = session.run_program("--grab=screen")
                    self.assertEqual(handed.returncode, 0, handed.stderr)
                    self.assertGrab(session, 3)
                    self.assertEqual(self.documents(session),
                                     ["screen01.sw", "screen02.sw", "screen03.sw"])
                    self.assertIsNone(program.poll(), "the program ended")
                print("%s: %.1f s" % (setting, time.monotonic() - started), file=sys.stderr)


if __name__ == "__main__":
    harness.main(verbosity=2)
