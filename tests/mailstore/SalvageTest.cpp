/*
 * Runs the repair on the fixture's store. The cases are a sound file, a file cut to half, noise
 * over middle pages, and that noise with the attachment index's root page also overwritten, plus a
 * second repair after a first. Each damaged case first builds its expectation from a command-line
 * read of a copy of the damaged file, then calls repairAndCheck. So the repair must keep exactly
 * the rows the command line can still read.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include "DatabaseDamage.h"
#include "SalvageFixture.h"
#include "mailstore/DatabaseMaintenance.h"

namespace {

using Salvage = SalvageFixture;

const QString kAllPassed = QStringLiteral(
    "\"Recipient\" table: repair passed\r\"Sent\" table: repair passed\r"
    "\"Outbox\" table: repair passed\r\"Attachment\" table: repair passed\r");

// A sound file must come through unchanged: same rows, no Damaged table and no kept file.
TEST_F(Salvage, ASoundFileGetsFourPassesAndNoMarksOrKeptCopy) {
    prompts.answer(Prompts::Button::Ok);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Repair(), kAllPassed);
    for (const QString& table : tables()) {
        EXPECT_EQ(CliRows::all(dbFile(), table), before.value(table)) << table.toStdString();
    }
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM sqlite_schema WHERE name = 'Damaged'")),
              QStringLiteral("0"));
    // A file that never had a repair has no marks, and asking is no error.
    EXPECT_FALSE(store->lostAttachments(messageId(QStringLiteral("Outbox"), 1)));
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("Shotwire-damaged-*")}).isEmpty());
}

TEST_F(Salvage, AFileCutToHalfKeepsEveryRowOnItsRemainingPages) {
    // The store is closed before its file is changed beneath it.
    store.reset();
    ASSERT_TRUE(QFile::resize(dbFile(), QFileInfo(dbFile()).size() / 2));
    const QString readable = peerCopy();
    claimWholePages(readable);
    const Expected e = expectFrom(readable);
    // The pages that list the rows came early in the file and remain: the counts are those
    // of the sound file, so the report's losses can be checked to the row.
    for (const QString& table : tables()) {
        // Any count that differed here would make the checks on the report's losses inexact.
        ASSERT_EQ(e.had.value(table), before.value(table).size()) << table.toStdString();
    }
    EXPECT_GT(e.kept.value(QStringLiteral("Outbox")).size(), 0);
    EXPECT_LT(e.kept.value(QStringLiteral("Outbox")).size(), 36);
    EXPECT_GT(e.kept.value(QStringLiteral("Attachment")).size(), 0);
    EXPECT_FALSE(e.damaged.isEmpty()) << "the cut took no attachment of a kept message";
    repairAndCheck(e);
}

TEST_F(Salvage, NoiseInTheMiddleLosesOnlyTheRowsOnItsPagesAndNamesTheMessageHit) {
    store.reset();
    const qint64 page = pageSizeOf(dbFile());
    // The offset is rounded down to a page boundary: a 500000-byte file with 4096-byte pages gives
    // 122*4096 = 499712. The noise then covers 8192 bytes from there.
    writeNoise(dbFile(), QFileInfo(dbFile()).size() / 2 / page * page, 8192, 99);
    const Expected e = expectFrom(peerCopy());
    ASSERT_TRUE(std::any_of(e.damaged.begin(), e.damaged.end(), [](const auto& m) {
        return m.first == QLatin1String("Outbox");
    })) << "the noise took no attachment of a queued message";
    repairAndCheck(e);
}

TEST_F(Salvage, WithoutTheAttachmentIndexTheMessageHitIsStillNamed) {
    // The root page is read while the file is sound. Pages are numbered from 1, so its offset is
    // (indexPage - 1) * page.
    const qint64 indexPage = cli(QStringLiteral("SELECT rootpage FROM sqlite_schema WHERE "
                                                "name = 'AttachmentEmailID'"))
                                 .toLongLong();
    store.reset();
    const qint64 page = pageSizeOf(dbFile());
    writeNoise(dbFile(), QFileInfo(dbFile()).size() / 2 / page * page, 8192, 99);
    writeNoise(dbFile(), (indexPage - 1) * page, page, 5);
    const QString readable = peerCopy();
    // An empty result shows that a count through the index can no longer be read.
    ASSERT_EQ(cli(readable,
                  QStringLiteral("SELECT count(*) FROM Attachment INDEXED BY "
                                 "AttachmentEmailID"),
                  false),
              QString());
    const Expected e = expectFrom(readable);
    ASSERT_FALSE(e.damaged.isEmpty());
    repairAndCheck(e);
}

TEST_F(Salvage, ASecondRepairKeepsTheMarksOfTheFirst) {
    store.reset();
    const qint64 page = pageSizeOf(dbFile());
    writeNoise(dbFile(), QFileInfo(dbFile()).size() / 2 / page * page, 8192, 99);
    store = openStore(dataFolder());
    prompts.answer(Prompts::Button::Ok);
    DatabaseMaintenance(store->database(), store->prompts()).Repair();
    // The IDs marked by the first repair, to be compared after the second.
    const QString marks = cli(QStringLiteral("SELECT group_concat(ID) FROM Damaged"));
    ASSERT_FALSE(marks.isEmpty());

    // Without the index the sizes decide, and the message the first repair named still falls
    // short of its size; this repair lost nothing of it, so it names nothing.
    cli(QStringLiteral("DROP TABLE Sent; DROP INDEX AttachmentEmailID"));
    prompts.answer(Prompts::Button::Ok);
    // The second repair must leave the first's marks as they were. The dropped Sent table reports
    // 0 rows kept and an unknown loss.
    const QString text = DatabaseMaintenance(store->database(), store->prompts()).Repair();
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(ID) FROM Damaged")), marks);
    EXPECT_TRUE(text.startsWith(kAllPassed + QStringLiteral("\"Recipient\" table: 4 rows kept, "
                                                            "0 lost\r\"Sent\" table: 0 rows "
                                                            "kept, some rows lost\r")))
        << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("lost an attachment"))) << text.toStdString();
}

}  // namespace
