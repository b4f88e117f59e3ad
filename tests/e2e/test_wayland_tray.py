"""The tray on a Wayland desktop: the program's icon is a StatusNotifierItem, found by a
watcher on the session bus as a desktop's tray finds it, and its menu and a click on it reach
the program's commands. Without a tray the window is shown, so the program is never out of
reach. sway itself has no tray; sni_tray.py stands in for the desktop's.
"""
import os
import select
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from wayland_session import WaylandSession  # noqa: E402

BACKGROUND = "#204060"
# Told already, so its box is not one of the windows the tests look for.
SETTINGS = {"HotKeyHelpShown": "1", "StartMinimized": "1"}
MAIN_WINDOW = "Shotwire"


class WaylandTrayTest(unittest.TestCase):
    def test_item_registers_and_its_menu_and_click_reach_the_commands(self):
        with WaylandSession(BACKGROUND, settings=SETTINGS) as session:
            session.install_program(harness.BINARY)
            tray = session.start_tray()
            program = session.start_program()
            ready, _, _ = select.select([tray.stdout], [], [], 30)
            line = tray.stdout.readline().decode().strip() if ready else "no item in 30 s"
            self.assertTrue(line.startswith("item "), line + session.program_log())
            item = line[len("item "):]

            menu = session.tray("menu", item)
            self.assertEqual(menu.returncode, 0, menu.stderr)
            self.assertEqual(menu.stdout.split("\n")[:-1],
                             ["Load image", "Edit", "Properties", "Shutdown"])
            # A click on the icon opens the window.
            clicked = session.tray("activate", item)
            self.assertEqual(clicked.returncode, 0, clicked.stderr)
            self.assertTrue(wait_until(lambda: MAIN_WINDOW in session.windows(), 20),
                            "no window after the click: %s" % session.windows())

            shutdown = session.tray("click", item, "Shutdown")
            self.assertEqual(shutdown.returncode, 0, shutdown.stderr)
            self.assertTrue(wait_until(lambda: program.poll() is not None, 30),
                            "the program did not end:\n" + session.program_log())
            self.assertEqual(program.returncode, 0, session.program_log())

    def test_without_a_tray_the_window_is_shown_at_start(self):
        with WaylandSession(BACKGROUND, settings=SETTINGS) as session:
            session.install_program(harness.BINARY)
            program = session.start_program()
            self.assertTrue(wait_until(lambda: MAIN_WINDOW in session.windows(), 30),
                            "no window: %s\n%s" % (session.windows(), session.program_log()))
            self.assertIsNone(program.poll())


if __name__ == "__main__":
    harness.main()
