#!/usr/bin/env python3
"""scripts/check-layers on small trees of its own: a statement or a statement-running header
outside src/mailstore is refused with its place named, the mail store itself and plain texts
that only read like SQL pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts", "check-layers")


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, "src", path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class SqlOutsideTheStore(unittest.TestCase):
    def test_statements_outside_the_store_are_named(self):
        cases = [
            ("viewer/Row.cpp", 'auto q = QStringLiteral("select Subject from Outbox where ID = 1");\n'),
            ("compose/Book.cpp", '    run("UPDATE Recipient SET Selected = False");\n'),
            ("delivery/Q.cpp", 'x("INSERT INTO Sent (ID) VALUES (1)");\n'),
            ("delivery/D.cpp", 'x("delete from Attachment where EmailID = :id");\n'),
            ("app/P.cpp", 'x("PRAGMA busy_timeout = 0");\n'),
            ("compose/M.h", "#include <QSqlTableModel>\n"),
            ("viewer/R.cpp", "#include <QSqlQuery>\n"),
        ]
        for path, text in cases:
            with self.subTest(path=path):
                code, out = run({path: text})
                self.assertEqual(code, 1)
                self.assertIn("src/%s:1:" % path, out.replace(os.sep, "/"))
                self.assertIn("statements belong to src/mailstore", out)

    def test_the_store_and_plain_texts_pass(self):
        code, out = run({
            "mailstore/Rows.cpp": '#include <QSqlQuery>\nx("SELECT ID FROM Outbox ORDER BY rowid");\n',
            "mailstore/Model.h": "#include <QSqlTableModel>\n",
            "compose/Texts.cpp": 'a("Select a data folder"); b("Delete record?");\n'
                                 'c("Update from the web site");\n',
            "compose/Errors.cpp": "#include <QSqlError>\n#include <QSqlRecord>\n",
        })
        self.assertEqual((code, out), (0, ""))


if __name__ == "__main__":
    unittest.main()
