"""From a grab to a local SMTP server with the real program: a callout drawn with the mouse, its
legend line in the mail text, the address book's tick, "Send current image" from the EMail menu,
the Outbox manager's Send; then the document saved, closed, loaded again and sent once more.

The queued message is read back with the sqlite3 command line, the received one with Python's
email package, the archives with Python's zipfile and the pictures with djpeg: none of them
written here.
"""
import email
import email.policy
import io
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from harness import wait_until  # noqa: E402
from test_grab import Picture  # noqa: E402
from test_recovery import RecoverySession, safe_callouts  # noqa: E402

WIDTH, HEIGHT = 1280, 800
MAIL_TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "mail")


class SmtpServer:
    """The mail library tests' aiosmtpd server on 127.0.0.1, saving what it receives."""

    def __init__(self, folder):
        self.saved = os.path.join(folder, "saved")
        os.makedirs(self.saved)
        self.proc = subprocess.Popen(
            ["/usr/bin/python3", os.path.join(MAIL_TESTS, "aiosmtpd_server.py"),
             "--log", os.path.join(folder, "log"), "--save", self.saved],
            stdout=subprocess.PIPE, text=True)
        line = self.proc.stdout.readline()
        if not line.startswith("PORT "):
            raise RuntimeError("the SMTP server did not start")
        self.port = int(line.split()[1])

    def messages(self):
        return sorted(os.path.join(self.saved, n) for n in os.listdir(self.saved))

    def stop(self):
        self.proc.kill()
        self.proc.wait()


def sql(db, statement):
    # The program holds its write lock while it moves a message to Sent Items; the reader
    # waits for it, as any other client of the file would, instead of failing with "busy".
    return subprocess.run(["sqlite3", "-cmd", ".timeout 5000", db, statement],
                          capture_output=True, text=True, check=True).stdout.strip()


class WriteLock:
    """Another program holding the database's write lock, as the sqlite3 shell does."""

    def __init__(self, db):
        self.proc = subprocess.Popen(["sqlite3", db], stdin=subprocess.PIPE,
                                     stdout=subprocess.PIPE, text=True)
        self.proc.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n")
        self.proc.stdin.flush()
        if self.proc.stdout.readline().strip() != "held":
            raise RuntimeError("the write lock was not taken")

    def release(self):
        self.proc.stdin.write("ROLLBACK;\n.quit\n")
        self.proc.stdin.close()
        self.proc.wait(10)
        self.proc.stdout.close()


class MailTest(unittest.TestCase):
    def assertCalloutShown(self, picture):
        self.assertEqual(picture.size(), (WIDTH, HEIGHT))
        # The callout's text box, white on the black of an empty Xvfb screen, is in the
        # picture the recipient gets where it was drawn (the image starts ~100 px below the
        # window's top).
        box = [picture.rgb(x, y) for x in range(604, 656, 4) for y in range(372, 382, 3)]
        whites = sum(1 for rgb in box if min(rgb) > 200)
        self.assertGreater(whites, len(box) // 2, "the callout is not in the sent picture")

    @staticmethod
    def choose_menu(s, menu, item):
        """A command of the main window's menu bar, found by the names a screen reader
        hears."""
        s.xdotool("windowactivate", "--sync", str(s.main_window()))
        s.choose_menu(menu, item)

    def local_server(self):
        """The SMTP server of one test, stopped and removed when it ends."""
        folder = tempfile.mkdtemp(prefix="shotwire-smtp-")
        server = SmtpServer(folder)
        self.addCleanup(shutil.rmtree, folder, True)
        self.addCleanup(server.stop)
        return server

    @staticmethod
    def grab_with_bob_in_the_book(s):
        """Bob in the address book, not ticked; the program in the tray, one grab; the
        database's path."""
        db = os.path.join(s.settings["DataPath"], "Shotwire.db")
        sql(db, "INSERT INTO Recipient (Name, Address, Selected) "
                "VALUES ('Bob', 'bob@example.org', 0)")
        proc = s.start_in_tray()
        s.press("ctrl+a")
        return db, proc

    def answer_recipients_with_bob(self, s):
        """No recipients yet: the error, then the address book, where Bob is ticked by a
        click in his row's "Selected" cell, as a user would, and OK."""
        self.assertTrue(s.box_saying("Message recipients not defined.", 10),
                        "the recipients error did not come")
        s.xdotool("key", "Return")
        book = wait_until(lambda: s.window_named("^Add email recipients$"), 10)
        self.assertTrue(book, "the address book did not open")
        s.xdotool("windowactivate", "--sync", book[0])
        bob = s.find_accessible("Bob", "table cell", window="Add email recipients")
        column = s.find_accessible("Selected", "table column header",
                                   window="Add email recipients")
        self.assertEqual((len(bob), len(column)), (1, 1), "Bob's row or the tick column")
        # The check box sits at the left of the cell, where a click toggles it.
        x = column[0][0] + 10
        y = bob[0][1] + bob[0][3] // 2
        s.xdotool("mousemove", str(x), str(y), "click", "1")
        db = os.path.join(s.settings["DataPath"], "Shotwire.db")
        self.assertTrue(wait_until(
            lambda: sql(db, "SELECT Selected FROM Recipient WHERE Name = 'Bob'") == "1", 10),
            "the click did not tick Bob")
        s.click_accessible("OK", window="Add email recipients")

    def answer_file_dialog(self, s, title, path):
        dialog = wait_until(lambda: s.window_named(title), 10)
        self.assertTrue(dialog, "the dialog %r did not show" % title)
        time.sleep(0.5)
        s.xdotool("type", "--delay", "10", path)
        s.xdotool("key", "Return")
        self.assertTrue(wait_until(lambda: not s.window_named(title), 10))

    def test_a_drawn_callout_reaches_the_outbox_with_its_legend_line(self):
        server = self.local_server()
        settings = {"AutoAddLegend": "true", "SMTPPort_0": server.port, "SMTPSecurity_0": "None"}
        with RecoverySession(WIDTH, HEIGHT, settings=settings, accessible=True) as s:
            db, proc = self.grab_with_bob_in_the_book(s)
            self.assertTrue(s.wait_for_document(1))
            s.draw_callout("Look here")

            self.choose_menu(s, "EMail", "Send current image")
            self.answer_recipients_with_bob(s)
            outbox = wait_until(lambda: s.window_named("^Manage Outbox$"), 30)
            self.assertTrue(outbox, "the Outbox manager did not open after the send")

            self.assertEqual(sql(db, "SELECT Too FROM Outbox"), "bob@example.org")
            body = sql(db, "SELECT Body FROM Outbox")
            self.assertIn("Look here", body, "the callout's legend line is not in the mail text")
            names = sql(db, "SELECT AttachmentFileName FROM Attachment").splitlines()
            self.assertEqual(len(names), 1)
            self.assertTrue(names[0].lower().endswith(".zip"), names)
            blob = sql(db, "SELECT hex(AttachmentBody) FROM Attachment")
            archive = zipfile.ZipFile(io.BytesIO(bytes.fromhex(blob)))
            self.assertIsNone(archive.testzip())
            self.assertEqual(archive.namelist(), ["screen01.jpg"])
            self.assertCalloutShown(Picture(archive.read("screen01.jpg")))

            s.xdotool("windowactivate", "--sync", outbox[0])
            s.click_accessible("Send", window="Manage Outbox")
            self.assertTrue(wait_until(server.messages, 30), "the server received nothing")
            self.assertTrue(wait_until(lambda: sql(db, "SELECT COUNT(*) FROM Sent") == "1", 10))
            self.assertEqual(sql(db, "SELECT COUNT(*) FROM Outbox"), "0")
            received = email.message_from_bytes(open(server.messages()[0], "rb").read(),
                                                policy=email.policy.default)
            self.assertEqual(received["To"], "bob@example.org")
            self.assertIn("Look here", received.get_body(preferencelist=("plain",)).get_content())
            zipped = [part.get_payload(decode=True) for part in received.iter_attachments()]
            self.assertEqual(len(zipped), 1)
            self.assertEqual(zipped[0], bytes.fromhex(blob), "the recipient got another archive")
            s.xdotool("key", "Escape")
            self.assertTrue(wait_until(lambda: not s.window_named("^Manage Outbox$"), 10))

            # Saved, closed and loaded again, the document still carries the callout: sent
            # once more, its picture shows it again.
            mine = s.path("home", "report.sw")
            self.choose_menu(s, "File", "Save image")
            self.answer_file_dialog(s, "Save image to file", mine)
            self.assertTrue(wait_until(lambda: safe_callouts(mine) == ["Look here"], 10),
                            "the saved document lacks the callout")
            self.choose_menu(s, "Edit", "Delete tab")
            question = wait_until(lambda: len(s.visible_windows()) > 1, 10)
            self.assertTrue(question, "no question before deleting the tab")
            s.xdotool("key", "alt+y")
            self.assertTrue(wait_until(lambda: len(s.visible_windows()) <= 1, 10))
            time.sleep(0.5)
            # With no tab left the window may be in the tray: load from the tray menu.
            s.open_tray_menu()
            s.xdotool("key", "l")  # "&Load image"
            self.answer_file_dialog(s, "Load image from file", mine)
            time.sleep(0.5)
            self.choose_menu(s, "EMail", "Send current image")
            outbox = wait_until(lambda: s.window_named("^Manage Outbox$"), 30)
            self.assertTrue(outbox, "the second send did not reach the Outbox")
            names = sql(db, "SELECT AttachmentFileName FROM Attachment a JOIN Outbox o "
                            "ON a.EmailID = o.ID").splitlines()
            self.assertEqual(len(names), 1)
            blob = sql(db, "SELECT hex(AttachmentBody) FROM Attachment a JOIN Outbox o "
                           "ON a.EmailID = o.ID")
            archive = zipfile.ZipFile(io.BytesIO(bytes.fromhex(blob)))
            self.assertEqual(archive.namelist(), ["report.jpg"])
            self.assertCalloutShown(Picture(archive.read("report.jpg")))
            s.xdotool("windowactivate", "--sync", outbox[0])
            s.xdotool("key", "Escape")
            self.assertTrue(wait_until(lambda: not s.window_named("^Manage Outbox$"), 10))
            self.assertEqual(s.terminate(proc), 0)


    def test_a_locked_database_queues_nothing_silently_and_sends_nothing_twice(self):
        server = self.local_server()
        settings = {"SMTPPort_0": server.port, "SMTPSecurity_0": "None"}
        with RecoverySession(WIDTH, HEIGHT, settings=settings, accessible=True) as s:
            db, proc = self.grab_with_bob_in_the_book(s)
            self.assertTrue(s.wait_for_document(1))

            self.choose_menu(s, "EMail", "Send current image")
            self.answer_recipients_with_bob(s)
            outbox = wait_until(lambda: s.window_named("^Manage Outbox$"), 30)
            self.assertTrue(outbox, "the first send did not reach the Outbox")
            s.xdotool("key", "Escape")
            self.assertTrue(wait_until(lambda: not s.window_named("^Manage Outbox$"), 10))

            # Another program holds the write lock: the store gives up after its busy
            # time-out, says so, and the Outbox does not open as if the message were queued.
            lock = WriteLock(db)
            self.choose_menu(s, "EMail", "Send current image")
            # The window waits out the store's busy time-out before the box comes.
            wait_until(lambda: len(s.visible_windows()) > 1, 30)
            refused = s.box_saying("The message was not queued in the Outbox.", 10)
            self.assertTrue(refused, "no error box after the store refused the message")
            self.assertIn("The mail database in %s is locked by another program."
                          % s.settings["DataPath"], s.last_box_text)
            time.sleep(1)
            self.assertFalse(s.window_named("^Manage Outbox$"),
                             "the Outbox opened although nothing was queued")
            self.assertEqual(sql(db, "SELECT COUNT(*) FROM Outbox"), "1")
            s.xdotool("key", "Return")
            lock.release()
            self.assertTrue(wait_until(lambda: len(s.visible_windows()) == 1, 10))

            # The recipients and the tab were kept: the second try queues the message.
            self.choose_menu(s, "EMail", "Send current image")
            outbox = wait_until(lambda: s.window_named("^Manage Outbox$"), 30)
            self.assertTrue(outbox, "the second try did not reach the Outbox")
            self.assertEqual(sql(db, "SELECT COUNT(*) FROM Outbox"), "2")

            # Delivered while another program holds the lock: the move to Sent Items fails
            # and is told; the next Send completes the move and delivers nothing again.
            lock = WriteLock(db)
            s.xdotool("windowactivate", "--sync", outbox[0])
            s.click_accessible("Send", window="Manage Outbox")
            self.assertTrue(wait_until(server.messages, 30), "the server received nothing")
            wait_until(lambda: len(s.visible_windows()) > 1, 30)
            box = s.box_saying("could not be moved to \"Sent Items\"", 10)
            self.assertTrue(box, "the failed move was not told")
            self.assertIn("locked by another program", s.last_box_text)
            s.xdotool("key", "Return")
            lock.release()
            self.assertEqual(sql(db, "SELECT COUNT(*) FROM Outbox"), "2")
            s.xdotool("windowactivate", "--sync", outbox[0])
            s.click_accessible("Send", window="Manage Outbox")
            self.assertTrue(wait_until(lambda: sql(db, "SELECT COUNT(*) FROM Sent") == "1", 10))
            self.assertEqual(sql(db, "SELECT COUNT(*) FROM Outbox"), "1")
            time.sleep(1)
            self.assertEqual(len(server.messages()), 1, "the message went out twice")
            s.xdotool("key", "Escape")
            self.assertTrue(wait_until(lambda: not s.window_named("^Manage Outbox$"), 10))
            self.assertEqual(s.terminate(proc), 0)


if __name__ == "__main__":
    harness.main()
