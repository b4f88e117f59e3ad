"""Nothing lost on a stop or a crash: SIGTERM, kill -9, the start-up warning, bad socket clients.

Each test runs the real program on its own Xvfb (see harness.py), draws callouts with the mouse
and the comment editor, ends the program in some way and reads the documents it left on disk.
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import threading
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from test_grab import GrabSession  # noqa: E402

WIDTH, HEIGHT = 1280, 800


def callouts(path):
    """The comment texts of a .sw document, read field by field from its bytes."""
    with open(path, "rb") as f:
        data = f.read()
    (length,) = struct.unpack_from("<i", data, 0)
    at = 4 + length
    (count,) = struct.unpack_from("<i", data, at)
    at += 4
    texts = []
    for _ in range(count):
        at += 20
        (l1,) = struct.unpack_from("<i", data, at)
        texts.append(data[at + 4:at + 4 + l1].decode("utf-8"))
        at += 4 + l1
        (l2,) = struct.unpack_from("<i", data, at)
        at += 4 + l2 + 16
    return texts


def safe_callouts(path):
    try:
        return callouts(path)
    except (OSError, struct.error):
        return None


def make_document(path, width=320, height=200):
    """A document without comments around a JPEG that cjpeg (not our encoder) made."""
    ppm = b"P6 %d %d 255\n" % (width, height) + bytes([40, 90, 160]) * (width * height)
    jpeg = subprocess.run(["cjpeg", "-quality", "80"], input=ppm, capture_output=True,
                          check=True).stdout
    with open(path, "wb") as f:
        f.write(struct.pack("<i", len(jpeg)) + jpeg + struct.pack("<i", 0))


class RecoverySession(GrabSession):
    def main_window(self):
        windows = wait_until(self.visible_windows, 10)
        if not windows:
            raise AssertionError("the main window did not show")
        return windows[0]

    def draw_callout(self, text, start=(400, 350), end=(600, 450)):
        """Presses on the picture, drags out the arrow and types the callout's text."""
        window = self.main_window()
        self.xdotool("windowactivate", "--sync", str(window))
        time.sleep(0.5)
        self.xdotool("mousemove", "--window", str(window), str(start[0]), str(start[1]))
        self.xdotool("mousedown", "1")
        for step in range(1, 6):
            x = start[0] + (end[0] - start[0]) * step // 5
            y = start[1] + (end[1] - start[1]) * step // 5
            self.xdotool("mousemove", "--window", str(window), str(x), str(y))
            time.sleep(0.05)
        self.xdotool("mouseup", "1")
        editor = wait_until(lambda: self.window_named("^Comment$"), 10)
        if not editor:
            raise AssertionError("the comment editor did not open")
        self.xdotool("windowactivate", "--sync", editor[0])
        time.sleep(0.3)
        self.xdotool("type", "--delay", "20", text)
        self.xdotool("key", "alt+o")
        if not wait_until(lambda: not self.window_named("^Comment$"), 10):
            raise AssertionError("the comment editor did not close")

    def recovery_folder(self):
        return self.path("home", ".local", "state", "Shotwire", "recovery")

    def question_window(self):
        """A Shotwire message box while the main window stays in the tray."""
        return self.visible_windows()


class RecoveryTest(unittest.TestCase):
    def test_sigterm_keeps_the_callout_of_a_grab(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(s.wait_for_document(1))
            s.draw_callout("Look here")
            self.assertEqual(s.terminate(proc), 0)
            self.assertEqual(callouts(s.document(1)), ["Look here"])

    def test_sigterm_keeps_a_loaded_document_as_it_was_and_a_recovery_copy(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            mine = s.path("home", "report.sw")
            make_document(mine)
            with open(mine, "rb") as f:
                before = f.read()
            proc = s.start_in_tray()
            s.open_tray_menu()
            s.xdotool("key", "l")  # "&Load image"
            dialog = wait_until(lambda: s.window_named("Load image from file"), 10)
            self.assertTrue(dialog, "the open dialog did not show")
            time.sleep(0.5)
            s.xdotool("type", "--delay", "10", mine)
            s.xdotool("key", "Return")
            self.assertTrue(wait_until(lambda: not s.window_named("Load image from file"), 10))
            time.sleep(0.5)
            s.draw_callout("Unsaved", start=(150, 200), end=(250, 260))
            self.assertEqual(s.terminate(proc), 0)
            with open(mine, "rb") as f:
                self.assertEqual(f.read(), before, "the user's file was changed")
            copy = os.path.join(s.recovery_folder(), "report.sw")
            self.assertEqual(callouts(copy), ["Unsaved"])

    def crashed_session(self, s):
        """Two grabs with a callout each, then kill -9; returns the two working documents."""
        proc = s.start_in_tray()
        for number, text in ((1, "First"), (2, "Second")):
            s.press("ctrl+a")
            self.assertTrue(s.wait_for_document(number))
            s.draw_callout(text)
            # Written as soon as it is drawn: a crash from here on keeps it.
            self.assertTrue(wait_until(
                lambda: safe_callouts(s.document(number)) == [text], 10))
        proc.kill()
        proc.wait()
        # A tab's reserved bitmap name, as a crash leaves it.
        open(os.path.join(s.temp_folder(), "swdead01.bmp"), "wb").close()
        return [s.document(1), s.document(2)]

    def test_kill_then_yes_reopens_the_callouts(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            self.crashed_session(s)
            proc = s.start_program()
            self.assertTrue(wait_until(s.question_window, 15), "no question at start")
            self.assertFalse(os.path.exists(os.path.join(s.temp_folder(), "swdead01.bmp")))
            self.assertTrue(s.box_saying("Shotwire did not end properly last time. 2 pictures"),
                            "a crash was not called one")
            s.xdotool("windowactivate", "--sync", str(s.question_window()[0]))
            s.xdotool("key", "alt+y")
            # The reopened tabs bring the main window, which otherwise starts in the tray.
            self.assertTrue(wait_until(lambda: len(s.visible_windows()) == 1, 10))
            time.sleep(0.5)
            # Still modified working documents: a new callout on the current one reaches the
            # same file, and SIGTERM keeps both.
            s.draw_callout("Third", start=(900, 300), end=(1050, 380))
            self.assertTrue(wait_until(
                lambda: "Third" in (safe_callouts(s.document(1)) or []) +
                (safe_callouts(s.document(2)) or []), 10), "the reopened tab is not kept")
            self.assertEqual(s.terminate(proc), 0)
            # Both pictures survive with their callouts, still under their working names.
            both = sorted(callouts(s.document(1)) + callouts(s.document(2)))
            self.assertEqual(both, ["First", "Second", "Third"])

    def test_sigterm_then_start_offers_the_kept_work_as_a_stop_not_a_crash(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            proc = s.start_in_tray()
            s.press("ctrl+a")
            self.assertTrue(s.wait_for_document(1))
            s.draw_callout("Look here")
            self.assertEqual(s.terminate(proc), 0)
            proc = s.start_program()
            box = s.box_saying("Shotwire was stopped by the system last time and kept 1 picture")
            self.assertTrue(box, "the kept work was not offered as a stop's")
            self.assertNotIn("did not end properly", s.box_text(box))
            s.xdotool("windowactivate", "--sync", str(box))
            s.xdotool("key", "alt+y")
            self.assertTrue(wait_until(lambda: len(s.visible_windows()) == 1, 10))
            # Killed now, the reopened work is a crash's again.
            proc.kill()
            proc.wait()
            proc = s.start_program()
            self.assertTrue(s.box_saying("Shotwire did not end properly last time. 1 picture"),
                            "a crash after a stop was not called one")
            self.assertEqual(s.terminate(proc), 0)

    def test_sigterm_while_the_data_files_box_waits_repairs_nothing(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            database = os.path.join(s.settings["DataPath"], "Shotwire.db")
            damaged = b"no database at all " * 64
            with open(database, "wb") as f:
                f.write(damaged)
            proc = s.start_program()
            box = s.box_saying("Unable to open some data files.", timeout=20)
            self.assertTrue(box, "no box about the data files")
            with open(database, "rb") as f:
                self.assertEqual(f.read(), damaged, "repaired before the box was answered")
            self.assertEqual(s.terminate(proc), 0)
            with open(database, "rb") as f:
                self.assertEqual(f.read(), damaged, "repaired on the way out")
            self.assertEqual(sorted(os.listdir(s.settings["DataPath"])), ["Shotwire.db"])

    def test_the_data_files_box_answered_repairs_them(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            database = os.path.join(s.settings["DataPath"], "Shotwire.db")
            with open(database, "wb") as f:
                f.write(b"no database at all " * 64)
            proc = s.start_program()
            box = s.box_saying("Unable to open some data files.", timeout=20)
            self.assertTrue(box, "no box about the data files")
            s.xdotool("windowactivate", "--sync", str(box))
            s.xdotool("key", "Return")
            report = s.box_saying('"Outbox" table: repair passed', timeout=20,
                                  name="^Database Repair Report$")
            self.assertTrue(report, "no repair report")
            s.xdotool("windowactivate", "--sync", str(report))
            s.xdotool("key", "Return")
            self.assertTrue(wait_until(lambda: "Shotwire" in s.tray_icons(), 15))
            tables = subprocess.run(["sqlite3", database, ".tables"], capture_output=True,
                                    text=True, check=True).stdout.split()
            for table in ("Attachment", "Outbox", "Recipient", "Sent"):
                self.assertIn(table, tables)
            self.assertEqual(s.terminate(proc), 0)

    def test_kill_then_no_deletes_the_leftovers(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            self.crashed_session(s)
            proc = s.start_program()
            self.assertTrue(wait_until(s.question_window, 15), "no question at start")
            self.assertTrue(s.box_saying("Shotwire did not end properly last time. 2 pictures"),
                            "the crash question was not asked")
            s.xdotool("windowactivate", "--sync", str(s.question_window()[0]))
            s.xdotool("key", "alt+n")
            self.assertTrue(wait_until(
                lambda: not [n for n in os.listdir(s.temp_folder()) if n.endswith(".sw")], 10))
            self.assertEqual(s.terminate(proc), 0)
            self.assertEqual(
                sorted(n for n in os.listdir(s.temp_folder())
                       if n.endswith((".sw", ".bmp"))), [])

    def test_sigterm_while_the_read_only_warning_waits_ends_the_program(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            folder = os.path.dirname(s.settings_file())
            # Read-only for root too: the settings folder is a read-only mount for this process.
            script = ("mount --bind '%s' '%s' && mount -o remount,bind,ro '%s' && exec '%s'"
                      % (folder, folder, folder, harness.BINARY))
            # Without root, a user namespace gives the mount its rights.
            unshare = ["unshare", "-m"] if os.geteuid() == 0 else ["unshare", "-r", "-m"]
            proc = subprocess.Popen(unshare + ["sh", "-c", script], env=s.env,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
            s.programs.append(proc)
            self.assertTrue(wait_until(s.question_window, 20), "no warning at start")
            self.assertTrue(s.box_saying('Shotwire cannot write its settings file "%s". The '
                                         'program works, but changes to the settings will not '
                                         'be kept.' % s.settings_file()),
                            "the read-only warning was not the one shown")
            self.assertTrue(wait_until(lambda: "Shotwire" in s.tray_icons(), 10),
                            "the start did not finish while the warning waits")
            self.assertEqual(s.terminate(proc), 0)

    def test_bad_socket_clients_do_not_stall_a_real_grab(self):
        with RecoverySession(WIDTH, HEIGHT) as s:
            proc = s.start_in_tray()
            path = os.path.join(s.path("runtime"), "shotwire.sock")
            clients = []
            stop = threading.Event()

            def connect():
                c = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
                c.connect(path)
                clients.append(c)
                return c

            connect().sendall(struct.pack(">II", 1, 0xFFFFFFF0) + b"x" * 1000)
            connect().sendall(os.urandom(4096))

            def endless(c):
                try:
                    while not stop.is_set():
                        c.sendall(b"--grab " * 100)
                        time.sleep(0.01)
                except OSError:
                    pass

            writer = threading.Thread(target=endless, args=(connect(),))
            writer.start()
            slow = connect()
            slow.sendall(struct.pack(">I", 1))
            try:
                # The slow client never finishes its message, so a server that served its
                # clients in turn would leave this request waiting until run_program gives up.
                grab = s.run_program("--grab", timeout=10)
                self.assertEqual(grab.returncode, 0)
                self.assertTrue(s.wait_for_document(1), "the running program did not grab")
                self.assertIsNone(proc.poll())
            finally:
                stop.set()
                writer.join()
                for c in clients:
                    c.close()
            self.assertEqual(s.terminate(proc), 0)


if __name__ == "__main__":
    harness.main()
