/*
 * Tests how TSWDM opens at startup with scripted prompt answers and an in-memory data path. The
 * Startup fixture points XDG_DATA_HOME at a temporary home so the offered default folder is known,
 * and start() builds and opens the store. The cases are a first start with no data path (cancelled
 * or given a folder), a folder without the database, a folder that is gone, and a file that is no
 * database. A last case repairs a database damaged mid-file and checks that its readable rows
 * survive in order.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "DatabaseDamage.h"
#include "MailStoreFixture.h"
#include "util/ShotwireError.h"

namespace {

using MailTable = TSWDM::MailTable;

const QString kAllPassed = QStringLiteral(
    "\"Recipient\" table: repair passed\r\"Sent\" table: repair passed\r"
    "\"Outbox\" table: repair passed\r\"Attachment\" table: repair passed\r");

class Startup : public ::testing::Test {
  protected:
    // The default folder offered is derived from XDG_DATA_HOME, so each test gets its own
    // temporary home.
    void SetUp() override { qputenv("XDG_DATA_HOME", home.path().toLocal8Bit()); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }

    TSWDM& start() {
        // Answers must be queued before this, because open() asks its questions at once.
        dm = std::make_unique<TSWDM>(prompts, dataPath, temp.path());
        dm->open();
        return *dm;
    }

    TempDir home;
    TempDir temp;
    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    std::unique_ptr<TSWDM> dm;
};

TEST_F(Startup, FirstStartOffersTheUsersDataFolderAndCancelLeavesTheStoreUnusable) {
    // No text cancels the folder dialog; the Ok then answers the error shown afterwards.
    prompts.answerText(std::nullopt);
    prompts.answer(Prompts::Button::Ok);
    TSWDM& store = start();
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[0].what, QStringLiteral("folder"));
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Select a data folder"));
    EXPECT_EQ(prompts.asked()[0].text, home.path() + QStringLiteral("/Shotwire"));
    // The default folder is created even though the dialog was cancelled.
    EXPECT_TRUE(QFileInfo(home.path() + QStringLiteral("/Shotwire")).isDir());
    EXPECT_EQ(prompts.asked()[1].message.kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.asked()[1].message.text, QStringLiteral("Unable to locate data files."));
    // A cancelled choice saves no data path.
    EXPECT_TRUE(dataPath.writes.isEmpty());

    // The mail parts say why instead of failing.
    EXPECT_FALSE(store.isUsable());
    MailMessage m;
    m.subject = QStringLiteral("x");
    // Store and move report failure through their return values, while load, delete and clearing
    // ticks throw ShotwireError with the unavailable text.
    EXPECT_FALSE(store.storeMessage(MailTable::Outbox, m).has_value());
    EXPECT_FALSE(store.moveMessage(1));
    try {
        store.loadMessage(MailTable::Sent, 1, m);
        ADD_FAILURE() << "no exception";
    } catch (const ShotwireError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Unable to locate data files."));
    }
    EXPECT_THROW(store.deleteMessage(MailTable::Outbox, 1), ShotwireError);
    EXPECT_THROW(store.clearRecipientTicks(), ShotwireError);
}

TEST_F(Startup, FirstStartWithOkMakesAnEmptyDatabaseWithoutRepair) {
    const QString chosen = home.path() + QStringLiteral("/Shotwire");
    prompts.answerText(chosen);
    TSWDM& store = start();
    // A new database asks only for the folder and shows no repair report.
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(dataPath.writes, QStringList{chosen});
    EXPECT_TRUE(store.isUsable());
    // Five tables, in this order, make up a fresh database.
    EXPECT_EQ(
        MailStoreFixture::cli(chosen + QStringLiteral("/Shotwire.db"),
                              QStringLiteral("SELECT group_concat(name) FROM sqlite_schema "
                                             "WHERE type = 'table' AND name NOT LIKE 'sqlite%'")),
        QStringLiteral("Recipient,Sent,Outbox,Attachment,MessageSequence"));
}

TEST_F(Startup, ADataPathWithoutTablesShowsTheRepairMessageAndRepairs) {
    TempDir data;
    dataPath.value = data.path();
    // One Ok for the message that announces the repair, one for the report.
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    TSWDM& store = start();
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(prompts.asked()[0].message.text,
              QStringLiteral("Unable to open some data files.\rThere is no mail database in %1.\r"
                             "Shotwire will try to repair them.")
                  .arg(data.path()));
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.asked()[1].message.title, QStringLiteral("Database Repair Report"));
    // A repair that rebuilt nothing reports only the four pass lines.
    EXPECT_EQ(prompts.asked()[1].message.text, kAllPassed);
    EXPECT_TRUE(store.isUsable());
}

TEST_F(Startup, ADataPathThatIsGoneReportsAFailedRepairAndTheProgramRunsOn) {
    dataPath.value = home.path() + QStringLiteral("/removed");
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    TSWDM& store = start();
    ASSERT_EQ(prompts.asked().size(), 2u);
    const QString gone = QStringLiteral("The data folder %1 does not exist.").arg(dataPath.value);
    EXPECT_EQ(prompts.asked()[0].message.text,
              QStringLiteral("Unable to open some data files.\r") + gone +
                  QStringLiteral("\rShotwire will try to repair them."));
    // The failed repair gives the reason again, and the store stays unusable with the same reason.
    EXPECT_EQ(prompts.asked()[1].message.text, QStringLiteral("Database Repair failed!\r") + gone);
    EXPECT_FALSE(store.isUsable());
    EXPECT_EQ(store.unavailableText(), QStringLiteral("Unable to open some data files.\r") + gone);
    // The repair does not recreate the missing folder.
    EXPECT_FALSE(QFileInfo::exists(dataPath.value));
}

TEST_F(Startup, AFileThatIsNoDatabaseAtAllIsSetAsideAndReplaced) {
    TempDir data;
    QFile junk(data.file(QStringLiteral("Shotwire.db")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 20000 bytes of one repeated value, with no SQLite header, so nothing in the file can be
    // read.
    junk.write(QByteArray(20000, '\x33'));
    junk.close();
    dataPath.value = data.path();
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    TSWDM& store = start();
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_TRUE(store.isUsable());
    const QStringList kept = QDir(data.path()).entryList({QStringLiteral("Shotwire-damaged-*.db")});
    ASSERT_EQ(kept.size(), 1);
    // The kept copy keeps the file's full size, so it is set aside whole.
    EXPECT_EQ(QFileInfo(QDir(data.path()).filePath(kept[0])).size(), 20000);
    // Nothing in it reads, so nothing can say how many rows it held.
    QString lines = kAllPassed;
    for (const char* table : {"Recipient", "Sent", "Outbox", "Attachment"}) {
        lines += QStringLiteral("\"%1\" table: 0 rows kept, some rows lost\r").arg(table);
    }
    EXPECT_EQ(prompts.asked()[1].message.text,
              lines + QStringLiteral("The damaged file was kept as %1.\r")
                          .arg(QDir(data.path()).filePath(kept[0])));
}

// Many small rows, so the middle of the file is Outbox pages.
class DamagedStartup : public MailStoreFixture {};

TEST_F(DamagedStartup, BytesOverwrittenInTheMiddleAreRepairedAndReadableRowsSurvive) {
    constexpr int kMessages = 600;
    cli(
        QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES "
                       "('Ann', 'ann@example.com', 1), ('Bob', 'bob@example.com', 0)"));
    MailMessage m;
    m.from = {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")};
    MailMessage withFile = m;
    withFile.subject = QStringLiteral("with file");
    withFile.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                               makeFile(QStringLiteral("a.jpg"), pattern(3000, 7)),
                               QStringLiteral("a.jpg"),
                               {}};
    // The message with the attachment takes the first ID; the 600 rows below take first+1 through
    // first+600.
    const qint64 first = store->storeMessage(MailTable::Outbox, withFile).value();
    // One transaction through the command line: 600 stores would wait for 600 syncs.
    cli(QStringLiteral(
            "BEGIN; UPDATE MessageSequence SET LastID = LastID + %1; "
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO Outbox (ID, \"From\", Too, Subject, Body, Date, Size) "
            "SELECT %2 + i, 'ann@example.com', 'bob@example.com', 'm' || i, "
            "hex(randomblob(300)), '2026-01-02 03:04:05', 602 FROM n; COMMIT;")
            .arg(kMessages)
            .arg(first));
    const QString rowsQuery = QStringLiteral(
        "SELECT ID || ':' || Subject || ':' || "
        "hex(Body) FROM Outbox ORDER BY rowid");
    const QStringList before = cli(rowsQuery).split(QLatin1Char('\n'));
    // The largest ID before the damage, compared at the end with the ID of a new message.
    const qint64 lastId = cli(QStringLiteral("SELECT max(ID) FROM Outbox")).toLongLong();
    store.reset();

    const qint64 size = QFileInfo(dbFile()).size();
    // The offset is rounded down to a 4096-byte boundary, and 8192 bytes from there are
    // overwritten.
    overwriteBytes(dbFile(), (size / 2) / 4096 * 4096, 8192, '\xA5');
    // The damage must be visible to the command line, or the test would prove nothing.
    EXPECT_NE(cli(dbFile(), QStringLiteral("PRAGMA integrity_check"), false), QStringLiteral("ok"));

    dataPath.value = dataFolder();
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);
    store = std::make_unique<TSWDM>(prompts, dataPath, tempFolder());
    store->open();
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(
        prompts.asked()[0].message.text,
        QStringLiteral("Unable to open some data files.\rThe mail database in %1 is damaged.\r"
                       "Shotwire will try to repair them.")
            .arg(dataFolder()));
    const QString report = prompts.asked()[1].message.text;
    EXPECT_TRUE(report.startsWith(kAllPassed)) << report.toStdString();
    ASSERT_TRUE(store->isUsable());

    // The repaired file must pass its own integrity check.
    EXPECT_EQ(cli(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    const QStringList after = cli(rowsQuery).split(QLatin1Char('\n'));
    // More than 540 of the 600 bulk rows (600 * 9 / 10) must survive, yet fewer than the 601 rows
    // before.
    EXPECT_GT(after.size(), kMessages * 9 / 10);
    EXPECT_LT(after.size(), before.size());
    // Every surviving row is whole and in its old place in the order.
    qsizetype at = 0;
    for (const QString& row : after) {
        // Each search starts where the previous row was found, so every surviving row must match a
        // row before, in the same relative order.
        at = before.indexOf(row, at);
        EXPECT_GE(at, 0) << row.left(40).toStdString();
    }
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(Name) FROM Recipient")),
              QStringLiteral("Ann,Bob"));
    // The attached message's row survives with all 3000 bytes.
    EXPECT_EQ(
        cli(QStringLiteral("SELECT EmailID || ' ' || length(AttachmentBody) FROM Attachment")),
        QStringLiteral("%1 3000").arg(first));
    const QStringList kept =
        QDir(dataFolder()).entryList({QStringLiteral("Shotwire-damaged-*.db")});
    ASSERT_EQ(kept.size(), 1);
    // The report's Outbox count must equal the rows read after the repair.
    EXPECT_TRUE(
        report.contains(QStringLiteral("\"Outbox\" table: %1 rows kept, ").arg(after.size())))
        << report.toStdString();
    EXPECT_TRUE(report.endsWith(QStringLiteral("The damaged file was kept as %1.\r")
                                    .arg(QDir(dataFolder()).filePath(kept[0]))))
        << report.toStdString();
    // New messages never take an ID the damaged file had.
    EXPECT_GT(store->storeMessage(MailTable::Outbox, m).value(), lastId);
}

}  // namespace
