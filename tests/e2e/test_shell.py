"""The program's life as a user sees it: tray, single instance, hiding, ending."""
import os
import signal
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import Session, wait_until  # noqa: E402
from x11_pixels import ScreenPixels  # noqa: E402


class ShellTest(unittest.TestCase):
    def start(self, session):
        proc = session.start_program()
        self.assertTrue(wait_until(lambda: "Shotwire" in session.tray_icons(), 15),
                        "no tray icon appeared")
        return proc

    def test_the_splash_shows_its_picture_while_the_program_starts(self):
        with Session() as s:
            pixels = ScreenPixels(":%d" % s.display)
            try:
                # Inside the 500 by 304 splash centred on the screen, clear of its text; nothing
                # else is shown there while a program that starts in the tray starts. The
                # splash lasts a tenth of a second or so: the pixel is read every few ms.
                x, y = s.width // 2 - 230, s.height // 2 - 130
                desktop = pixels.pixel(x, y)
                proc = s.start_program()
                seen = []

                def painted():
                    colour = pixels.pixel(x, y)
                    if colour != desktop:
                        seen.append(colour)
                    return seen or proc.poll() is not None

                wait_until(painted, 10, interval=0.002)
            finally:
                pixels.close()
            self.assertTrue(seen, "the splash never showed its picture")
            self.assertEqual(s.terminate(proc), 0)

    def test_starts_in_tray_and_second_start_shows_window(self):
        with Session() as s:
            proc = self.start(s)
            self.assertEqual(s.visible_windows(), [], "window shown at start")
            # How quickly the second start hands over is measured in bench/app.
            second = s.run_program(timeout=5)
            self.assertEqual(second.returncode, 0)
            self.assertTrue(wait_until(s.main_window_shown, 5))
            self.assertIsNone(proc.poll())
            self.assertEqual(s.terminate(proc), 0)

    def test_a_second_start_while_the_first_starts_shows_the_window(self):
        with Session() as s:
            proc = s.start_program()
            # The socket is up from the first moment, well before the window can be shown.
            socket = s.path("runtime", "shotwire.sock")
            self.assertTrue(wait_until(lambda: os.path.exists(socket), 15, interval=0.001))
            second = s.run_program(timeout=5)
            self.assertEqual(second.returncode, 0)
            self.assertTrue(wait_until(s.main_window_shown, 15),
                            "the second start was lost while the first one started")
            self.assertEqual(s.terminate(proc), 0)

    def test_close_box_hides_and_tray_shutdown_ends(self):
        with Session() as s:
            proc = self.start(s)
            s.run_program(timeout=5)
            windows = wait_until(s.visible_windows, 5)
            self.assertTrue(windows)
            s.close_window(windows[0])
            self.assertTrue(wait_until(lambda: not s.visible_windows(), 5),
                            "close box did not hide the window")
            time.sleep(0.3)
            self.assertIsNone(proc.poll(), "the close box ended the program")
            x, y, width, height = s.open_tray_menu()
            # The last entry, "&Shutdown", clicked: a click does not depend on where the
            # window manager left the keyboard focus after the main window hid.
            s.xdotool("mousemove", str(x + width // 2), str(y + height - 10), "click", "1")
            self.assertEqual(proc.wait(timeout=10), 0)

    def test_sigterm_ends_cleanly_and_writes_settings(self):
        with Session() as s:
            proc = self.start(s)
            self.assertEqual(s.terminate(proc), 0)
            self.assertTrue(os.path.exists(s.settings_file()))

    def test_window_shows_at_start_when_not_minimized(self):
        with Session(settings={"StartMinimized": 0}) as s:
            proc = s.start_program()
            self.assertTrue(wait_until(s.main_window_shown, 15))
            self.assertEqual(s.terminate(proc, signal.SIGINT), 0)

    def test_without_a_tray_the_close_box_minimises_and_a_second_start_restores(self):
        def wm_state(s, window):
            """The window manager's word for the window: Normal, Iconic, or "" once withdrawn
            (hidden)."""
            out = s.run(["xprop", "-id", str(window), "WM_STATE"]).stdout
            return out.split("window state:")[1].split()[0] if "window state:" in out else ""

        with Session(tray=False) as s:
            proc = s.start_program()
            # "Start minimized" is on, but with no tray to come back from the window shows.
            windows = wait_until(s.visible_windows, 15)
            self.assertTrue(windows, "the window hid at start on a desktop without a tray")
            window = windows[0]
            # The first activation maximises the window; a close before that could be undone
            # by it.
            s.run(["xdotool", "windowactivate", "--sync", str(window)])
            self.assertTrue(wait_until(lambda: "MAXIMIZED" in s.run(
                ["xprop", "-id", str(window), "_NET_WM_STATE"]).stdout, 10))
            for _ in range(3):  # a busy machine may drop the key
                s.close_window(window)
                if wait_until(lambda: wm_state(s, window) != "Normal", 5):
                    break
            self.assertEqual(wm_state(s, window), "Iconic",
                             "the close box did not minimise the window")
            self.assertIsNone(proc.poll(), "the close box ended the program")
            second = s.run_program(timeout=5)
            self.assertEqual(second.returncode, 0)
            self.assertTrue(wait_until(
                lambda: wm_state(s, window) == "Normal" and s.main_window_shown(), 10))
            self.assertEqual(s.terminate(proc), 0)

    def test_first_start_without_account_asks_for_one_and_writes_defaults(self):
        with Session(with_account=False) as s:
            proc = s.start_program()
            # The mail database's folder comes first, offered where a new user's data goes.
            self.assertTrue(wait_until(lambda: s.visible_windows("^Select a data folder$"), 15),
                            "the data folder was not asked for")
            window = s.visible_windows("^Select a data folder$")[0]
            s.run(["xdotool", "windowactivate", "--sync", str(window)])
            s.run(["xdotool", "key", "--window", str(window), "Return"])
            self.assertTrue(wait_until(lambda: s.visible_windows("^Properties$"), 15),
                            "the Properties dialog did not open for the missing account")
            offered = s.path("home", ".local", "share", "Shotwire")
            self.assertTrue(os.path.isfile(os.path.join(offered, "Shotwire.db")),
                            "no mail database in the offered folder")
            self.assertEqual(s.terminate(proc), 0)
            with open(s.settings_file()) as f:
                text = f.read()
            for line in ("HotKey=Ctrl+A", "CaptureMode=Whole Screen", "StartMinimized=1",
                         "Format=1", "DataPath=" + offered):
                self.assertIn(line, text)

    def test_a_settings_folder_that_cannot_be_made_leaves_mail_usable(self):
        with Session(with_account=False) as s:
            # A file where the settings folder should be: no setting can be read or written.
            with open(os.path.dirname(s.settings_file()), "w") as f:
                f.write("not a folder")
            proc = s.start_program()
            self.assertTrue(wait_until(lambda: s.visible_windows("^Select a data folder$"), 15),
                            "the mail store was not opened")
            window = s.visible_windows("^Select a data folder$")[0]
            s.run(["xdotool", "windowactivate", "--sync", str(window)])
            s.run(["xdotool", "key", "--window", str(window), "Return"])
            database = s.path("home", ".local", "share", "Shotwire", "Shotwire.db")
            self.assertTrue(wait_until(lambda: os.path.isfile(database), 10))

            def tables():
                # The file exists before the program's first transaction ends; meanwhile
                # sqlite3 finds it locked.
                listed = subprocess.run(["sqlite3", database, ".tables"], capture_output=True,
                                        text=True)
                return listed.stdout.split() if listed.returncode == 0 else None
            tables = wait_until(tables, 10)
            self.assertIsNotNone(tables, "the mail database could not be read")
            self.assertEqual(sorted(t for t in tables if t != "sqlite_sequence"),
                             ["Attachment", "MessageSequence", "Outbox", "Recipient", "Sent"])
            self.assertTrue(s.box_saying("Unable to create application key"),
                            "the settings failure was not told")
            self.assertEqual(s.terminate(proc), 0)

    def test_help_version_and_bad_options(self):
        with Session() as s:
            self.assertEqual(s.run_program("--help").returncode, 0)
            version = s.run_program("--version")
            self.assertEqual(version.returncode, 0)
            self.assertIn("1.0", version.stdout)
            bad = s.run_program("--frobnicate")
            self.assertEqual(bad.returncode, 2)
            self.assertIn("Usage", bad.stderr)
            # Help wins wherever it stands, before any complaint about the rest.
            for args in (("--bogus", "--help"), ("--help", "--bogus")):
                asked = s.run_program(*args)
                self.assertEqual(asked.returncode, 0, args)
                self.assertIn("Usage", asked.stdout)

    def test_unusable_temp_folder_is_refused(self):
        with Session() as s:
            os.symlink(s.path("home"), s.temp_folder())
            proc = s.start_program()
            # The refusal is also shown in a box; answer it so the program can exit.
            box = wait_until(s.visible_windows, 10)
            self.assertTrue(box, "no error box")
            s.run(["xdotool", "windowactivate", "--sync", str(box[0])])
            s.xdotool("key", "--window", str(box[0]), "Return")
            try:
                status = proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                proc.kill()
                self.fail("program did not exit")
            self.assertNotEqual(status, 0)
            self.assertIn(s.temp_folder(), proc.stderr.read())

if __name__ == "__main__":
    harness.main(verbosity=2)
