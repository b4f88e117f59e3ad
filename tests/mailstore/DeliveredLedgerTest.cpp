/*
 * Tests the DeliveredLedger file, one line per delivery holding the ID, the time, "move" or
 * "delete", and "unconfirmed" only when the delivery is unconfirmed, with tabs between the fields.
 * The tests cover entries surviving into a new ledger on the same folder, the file being rewritten
 * or removed as entries go, the refusal of malformed lines, and an add that cannot be written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "common/TempDir.h"
#include "mailstore/DeliveredLedger.h"

namespace {

using Finish = DeliveredLedger::Finish;

// "<missing>" never equals any expected content, so a missing file fails the comparison.
QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(DeliveredLedgerTest, DeliveriesOutliveTheRunAndGoWhenCompleted) {
    TempDir folder;
    const QString path = folder.file(DeliveredLedger::fileName());
    const QDateTime at(QDate(2026, 12, 17), QTime(9, 30, 5));
    {
        // The first ledger is destroyed before the file is read, so what the file holds is what a
        // later run would find.
        DeliveredLedger ledger;
        ledger.useFolder(folder.path());
        EXPECT_TRUE(ledger.add({7, at, Finish::MoveToSent}));
        EXPECT_TRUE(ledger.add({12, at.addSecs(60), Finish::Delete}));
    }
    EXPECT_EQ(read(path), "7\t2026-12-17 09:30:05\tmove\n12\t2026-12-17 09:31:05\tdelete\n");

    DeliveredLedger again;
    again.useFolder(folder.path());
    ASSERT_EQ(again.entries().size(), 2);
    EXPECT_EQ(again.entries()[1].finish, Finish::Delete);
    EXPECT_EQ(again.entries()[0].deliveredAt, at);
    again.remove(7);
    EXPECT_EQ(read(path), "12\t2026-12-17 09:31:05\tdelete\n");
    again.remove(12);
    // Removing the last entry deletes the file instead of leaving an empty one.
    EXPECT_FALSE(QFile::exists(path)) << "an empty ledger leaves no file behind";
}

TEST(DeliveredLedgerTest, AnUnconfirmedDeliveryOutlivesTheRunAsOne) {
    TempDir folder;
    const QString path = folder.file(DeliveredLedger::fileName());
    const QDateTime at(QDate(2026, 12, 17), QTime(9, 30, 5));
    {
        DeliveredLedger ledger;
        ledger.useFolder(folder.path());
        // A false confirmed flag adds the "unconfirmed" field to the line; a true one adds
        // nothing.
        EXPECT_TRUE(ledger.add({7, at, Finish::MoveToSent, false}));
        EXPECT_TRUE(ledger.add({8, at, Finish::Delete, true}));
    }
    EXPECT_EQ(read(path),
              "7\t2026-12-17 09:30:05\tmove\tunconfirmed\n8\t2026-12-17 09:30:05\tdelete\n");

    DeliveredLedger again;
    again.useFolder(folder.path());
    ASSERT_EQ(again.entries().size(), 2);
    EXPECT_FALSE(again.entries()[0].confirmed);
    EXPECT_EQ(again.entries()[0].finish, Finish::MoveToSent);
    EXPECT_TRUE(again.entries()[1].confirmed);
}

TEST(DeliveredLedgerTest, LinesThatAreNotOursAreLeftOut) {
    TempDir folder;
    // Only the line for ID 6 is kept, and it ends in CR LF, so a trailing CR is accepted. A
    // negative ID, a bad date, an unknown finish word, an unknown fourth field and a fifth field
    // each cause a line to be dropped.
    write(folder.file(DeliveredLedger::fileName()),
          "garbage\n-3\t2026-12-17 09:30:05\tmove\n4\tnot a date\tmove\n5\t2026-12-17 "
          "09:30:05\teat\n6\t2026-12-17 09:30:05\tmove\r\n\n"
          "10\t2026-12-17 09:30:05\tmove\tmaybe\n11\t2026-12-17 09:30:05\tmove\tunconfirmed\tx\n");
    DeliveredLedger ledger;
    ledger.useFolder(folder.path());
    ASSERT_EQ(ledger.entries().size(), 1);
    EXPECT_EQ(ledger.entries()[0].id, 6);
}

TEST(DeliveredLedgerTest, ALedgerThatCannotBeWrittenStillHoldsTheDeliveryForTheRun) {
    TempDir folder;
    // A folder where the file should be: no write can replace it, even for root.
    ASSERT_TRUE(QDir(folder.path()).mkdir(DeliveredLedger::fileName()));
    DeliveredLedger ledger;
    ledger.useFolder(folder.path());
    EXPECT_FALSE(ledger.add({9, QDateTime::currentDateTime(), Finish::MoveToSent}));
    EXPECT_TRUE(ledger.contains(9));
}
