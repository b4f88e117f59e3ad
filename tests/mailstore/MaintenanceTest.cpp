/*
 * Tests DatabaseMaintenance's Repair, Empty and Optimise on a store that SetUp seeds with two
 * address-book rows, one queued message and one sent message. Each message carries an attachment.
 * Every operation is driven by prompt answers queued before the call, and the answers are used in
 * order. Results are checked through the returned report text, the prompts that were asked, and
 * the tables as read by the sqlite3 command line. A subclass makes the rebuild of one table throw,
 * to show that repair goes on past a failure and keeps the damaged file.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "MailStoreFixture.h"
#include "mailstore/DatabaseMaintenance.h"
#include "util/ShotwireError.h"

namespace {

using MailTable = TSWDM::MailTable;

class Maintenance : public MailStoreFixture {
  protected:
    void SetUp() override {
        MailStoreFixture::SetUp();
        // Two recipients, one of them ticked, let Empty show that it leaves the address book
        // untouched.
        cli(
            QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES "
                           "('Ann', 'ann@example.com', 1), ('Bob', 'bob@example.com', 0)"));
        MailMessage m;
        m.from = {QString(), QStringLiteral("me@example.com")};
        m.subject = QStringLiteral("queued");
        // The same message, with its temporary attachment, is stored once in Outbox and once in
        // Sent. That gives two Attachment rows, which is why the summary reads "queued|sent|2".
        m.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                            makeFile(QStringLiteral("a.jpg"), pattern(2000, 1)),
                            QStringLiteral("a.jpg"),
                            {}};
        queued = store->storeMessage(MailTable::Outbox, m).value();
        m.subject = QStringLiteral("sent");
        sent = store->storeMessage(MailTable::Sent, m).value();
    }

    // Summarises all mail as the outbox subjects, the sent subjects and the attachment count,
    // joined by '|'. coalesce turns an empty table's NULL group_concat into empty text, so with no
    // mail the result is "||0".
    QString mail() {
        return cli(QStringLiteral(
            "SELECT coalesce((SELECT group_concat(Subject) FROM Outbox), '') || '|' || "
            "coalesce((SELECT group_concat(Subject) FROM Sent), '') || '|' || "
            "(SELECT count(*) FROM Attachment)"));
    }

    // The box shown most recently. It may only be called after at least one prompt was asked.
    const Prompts::Message& lastMessage() const { return prompts.asked().back().message; }

    qint64 queued = 0;
    qint64 sent = 0;
};

// One line per table, each ended by a carriage return, in the order Recipient, Sent, Outbox,
// Attachment.
const QString kAllPassed = QStringLiteral(
    "\"Recipient\" table: repair passed\r\"Sent\" table: repair passed\r"
    "\"Outbox\" table: repair passed\r\"Attachment\" table: repair passed\r");

TEST_F(Maintenance, RepairOfASoundDatabaseReportsFourPassesAndChangesNothing) {
    const QString before = mail();
    // A sound database needs only the Ok answer, and that answer is for the report box.
    prompts.answer(Prompts::Button::Ok);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Repair(), kAllPassed);
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(lastMessage().title, QStringLiteral("Database Repair Report"));
    EXPECT_EQ(lastMessage().buttons, QList<Prompts::Button>{Prompts::Button::Ok});
    EXPECT_EQ(mail(), before);
    EXPECT_TRUE(store->isUsable());
    // When every table passes, no damaged copy is left in the data folder.
    EXPECT_TRUE(QDir(dataFolder()).entryList({QStringLiteral("Shotwire-damaged-*")}).isEmpty());
}

// The rebuild of the Sent table fails, as a table the engine cannot rebuild would.
class SentCannotBeRebuilt : public DatabaseMaintenance {
  public:
    using DatabaseMaintenance::DatabaseMaintenance;

  protected:
    void rebuildTable(const QSqlDatabase& source, const QSqlDatabase& target,
                      MailSchema::Table table) override {
        // Only Sent throws; every other table goes through the base rebuild, so the report holds
        // one failure among passes.
        if (table == MailSchema::Table::Sent) {
            throw ShotwireError(QStringLiteral("injected"));
        }
        DatabaseMaintenance::rebuildTable(source, target, table);
    }
};

TEST_F(Maintenance, RepairReportsEachTableAndGoesOnAfterAFailure) {
    cli(QStringLiteral("DROP TABLE Recipient"));  // a missing table is rebuilt empty
    prompts.answer(Prompts::Button::Ok);
    // Repair takes the injected error table by table instead of stopping, so Outbox and Recipient
    // are still rebuilt afterwards.
    const QString text = SentCannotBeRebuilt(store->database(), store->prompts()).Repair();
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(Subject) FROM Outbox")),
              QStringLiteral("queued"));
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Recipient")), QStringLiteral("0"));
    // The file it came from is kept, with the Sent rows the repair could not carry over.
    const QStringList kept =
        QDir(dataFolder()).entryList({QStringLiteral("Shotwire-damaged-*.db")});
    // Exactly one damaged copy is expected, matching the Shotwire-damaged- prefix.
    ASSERT_EQ(kept.size(), 1);
    // The sent message went with its table and its attachment with it; nobody can say how
    // many addresses the dropped table held.
    EXPECT_EQ(text, QStringLiteral(
                        "\"Recipient\" table: repair passed\r\"Sent\" table: repair failed\r"
                        "\"Outbox\" table: repair passed\r\"Attachment\" table: repair passed\r"
                        "\"Recipient\" table: 0 rows kept, some rows lost\r"
                        "\"Sent\" table: 0 rows kept, 1 lost\r"
                        "\"Outbox\" table: 1 row kept, 0 lost\r"
                        "\"Attachment\" table: 1 row kept, 1 lost\r"
                        "The damaged file was kept as %1.\r")
                        .arg(QDir(dataFolder()).filePath(kept[0])));
    // The kept copy still holds the Sent row that the repair could not carry over.
    EXPECT_EQ(cli(QDir(dataFolder()).filePath(kept[0]), QStringLiteral("SELECT Subject FROM Sent")),
              QStringLiteral("sent"));
}

TEST_F(Maintenance, EmptyKeepsTheAddressBookAndRemovesAllMail) {
    // Answering No to the confirmation aborts. Empty returns empty text and deletes nothing, as
    // the unchanged summary shows.
    prompts.answer(Prompts::Button::No);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Empty(), QString());
    EXPECT_EQ(mail(), QStringLiteral("queued|sent|2"));
    EXPECT_EQ(
        prompts.asked()[0].message.text,
        QStringLiteral("Are you sure you want to empty the database?\rThis operation will "
                       "permanently delete the following tables:\rOutbox, Sent, and Attachment"));
    EXPECT_EQ(prompts.asked()[0].message.buttons,
              (QList<Prompts::Button>{Prompts::Button::Yes, Prompts::Button::No}));

    // Yes confirms the emptying and Ok dismisses the report box that follows.
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Empty(),
              QStringLiteral("Clear operation terminated successfully!"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Database clearing Report"));
    // Outbox, Sent and Attachment are now empty, while both Recipient rows stay.
    EXPECT_EQ(mail(), QStringLiteral("||0"));
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(Name) FROM Recipient")),
              QStringLiteral("Ann,Bob"));
    EXPECT_TRUE(store->isUsable());
}

TEST_F(Maintenance, OptimiseKeepsABackupThenCompacts) {
    // Declining leaves no backup file, so the backup is made only after the user confirms.
    prompts.answer(Prompts::Button::No);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Optimise(), QString());
    EXPECT_EQ(prompts.asked()[0].message.text,
              QStringLiteral("Are you sure you want to optimise the database?"));
    const QString backup = QDir(dataFolder()).filePath(DatabaseMaintenance::backupFileName());
    EXPECT_FALSE(QFile::exists(backup));

    // Deleted mail leaves free pages that the compaction gives back.
    for (int i = 0; i < 5; ++i) {
        // Each message carries a 200000-byte attachment and is deleted at once. The mail summary
        // stays the same, while the file grows by the freed pages.
        MailMessage big;
        big.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                              makeFile(QStringLiteral("big.bin"), pattern(200000, i)),
                              QStringLiteral("big.bin"),
                              {}};
        store->deleteMessage(MailTable::Outbox,
                             store->storeMessage(MailTable::Outbox, big).value());
    }
    const QString before = mail();
    const qint64 grown = QFileInfo(dbFile()).size();
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);
    EXPECT_EQ(DatabaseMaintenance(store->database(), store->prompts()).Optimise(),
              QStringLiteral("Database optimisation terminated successfully!"));
    EXPECT_EQ(lastMessage().title, QStringLiteral("Database optimisation Report"));
    // Compaction must give back more than half of the grown file, most of which the five deleted
    // attachments took up.
    EXPECT_LT(QFileInfo(dbFile()).size(), grown / 2);
    EXPECT_EQ(mail(), before);
    // The backup is a full copy taken before compaction: it still holds the queued message and
    // passes SQLite's integrity check.
    EXPECT_EQ(cli(backup, QStringLiteral("SELECT group_concat(Subject) FROM Outbox")),
              QStringLiteral("queued"));
    EXPECT_EQ(cli(backup, QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    EXPECT_TRUE(store->isUsable());
}

// A store whose data folder could not be found: every operation fails as a whole and says so.
TEST_F(Maintenance, EachOperationWithoutADatabaseReportsItsFailure) {
    using B = Prompts::Button;
    // Each case pairs an operation with the answers it uses, its expected failure text and, where
    // it has one, the title of its report box.
    const struct {
        const char* name;
        QString (DatabaseMaintenance::*run)();
        QList<B> answers;
        QString expected;
        QString title;  // of the box that tells it, where it has its own
    } cases[] = {
        {"Repair",
         &DatabaseMaintenance::Repair,
         {B::Ok},
         QStringLiteral("Database Repair failed!\rUnable to locate data files."),
         QStringLiteral("Database Repair Report")},
        {"Empty",
         &DatabaseMaintenance::Empty,
         {B::Yes, B::Ok},
         QStringLiteral("Clear operation failed!"),
         {}},
        {"Optimise",
         &DatabaseMaintenance::Optimise,
         {B::Yes, B::Ok},
         QStringLiteral("Database optimisation failed!"),
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // This data module is never connected to a data folder, so its database is not usable.
        TSWDM lost(prompts, dataPath, tempFolder());
        // Prompts left from the previous case are cleared, so the size check below counts only
        // this case's prompts.
        prompts.clear();
        for (B answer : c.answers)
            prompts.answer(answer);
        DatabaseMaintenance maintenance(lost.database(), lost.prompts());
        // The operation is called through the member pointer stored in the case.
        EXPECT_EQ((maintenance.*c.run)(), c.expected);
        // There is one prompt per queued answer. Repair shows only its report, while Empty and
        // Optimise first ask for confirmation and then report.
        EXPECT_EQ(prompts.asked().size(), static_cast<size_t>(c.answers.size()));
        // Only the Repair case names a title to check.
        if (!c.title.isEmpty()) {
            EXPECT_EQ(lastMessage().title, c.title);
        }
    }
}

}  // namespace
