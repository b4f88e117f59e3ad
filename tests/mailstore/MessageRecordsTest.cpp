/*
 * Tests how TSWDM keeps mail in its Outbox, Sent and Attachment tables: what storeMessage writes,
 * what loadMessage gives back, and how moveMessage, deleteMessage and deleteRow keep message and
 * attachment rows together. Temporary attachments are stored as bytes. On load they are written
 * into a fresh folder inside the fixture's temporary folder, which releaseMessage removes again,
 * and tempEntries confirms nothing is left. Most checks read the tables through the sqlite3
 * command line, so they do not rely on the code under test to report its own results.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <set>

#include "MailStoreFixture.h"
#include "mailstore/DatabaseMaintenance.h"
#include "mailstore/ReleaseMessage.h"
#include "util/ShotwireError.h"

namespace {

using MailTable = TSWDM::MailTable;

class MessageRecords : public MailStoreFixture {
  protected:
    // A temporary part: its file's bytes go into an Attachment row, and its stored name becomes
    // ':' followed by the bare file name.
    MailPart temporary(const QString& path) {
        return {MailPart::Kind::TemporaryAttachment, path, path, {}};
    }
    // A plain part is stored only as its full path with a zero-length body, so its file need not
    // exist when the message is loaded.
    MailPart plain(const QString& path) { return {MailPart::Kind::Attachment, path, path, {}}; }

    // The sender's name holds a comma, so it is quoted when written. The one-line body "abc"
    // counts 5 toward Size, as 3 characters plus a two-character line end.
    MailMessage message(const QString& subject = QStringLiteral("Hello")) {
        MailMessage m;
        m.from = {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")};
        m.recipients = {{QString(), QStringLiteral("bob@example.com")},
                        {QString(), QStringLiteral("cy@example.com")}};
        m.subject = subject;
        m.body = {QStringLiteral("abc")};
        return m;
    }

    // A failed store fails the test and returns -1, so the test can still run its remaining
    // checks.
    qint64 put(MailTable table, const MailMessage& m) {
        const std::optional<qint64> id = store_->storeMessage(table, m);
        EXPECT_TRUE(id.has_value());
        return id.value_or(-1);
    }

    static QByteArray readAll(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    // A raw pointer to the fixture's store. It must be refreshed whenever store is replaced, as
    // NoIdIsEverGivenTwiceAcrossOutboxAndSent does after openStore.
    TSWDM* store_ = nullptr;
    void SetUp() override {
        MailStoreFixture::SetUp();
        store_ = store.get();
    }
};

TEST_F(MessageRecords, StoredColumnsAreTheHeaderTextsTheBodyAndTheSize) {
    // Recipients are stored in the Too column as one comma-and-blank list. The body keeps CR LF
    // after each line (hex 6162630D0A for "abc"), and Size is 5.
    const qint64 id = put(MailTable::Outbox, message());
    // Read by the sqlite3 command line, not by the code under test.
    EXPECT_EQ(cli(QStringLiteral("SELECT \"From\" || '|' || Too || '|' || Subject || '|' || "
                                 "hex(Body) || '|' || Size FROM Outbox WHERE ID = %1")
                      .arg(id)),
              QStringLiteral("\"Roe, Ann\" <ann@example.com>|bob@example.com, cy@example.com|"
                             "Hello|6162630D0A|5"));
    // A message with no parts leaves no Attachment rows.
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Attachment")), QStringLiteral("0"));
}

TEST_F(MessageRecords, SchemaHasTheFieldNamesAndTypes) {
    const QString columns = QStringLiteral(
        "SELECT group_concat(name || ' ' || type, ', ') FROM pragma_table_info('%1')");
    EXPECT_EQ(cli(columns.arg(QStringLiteral("Recipient"))),
              QStringLiteral("ID INTEGER, Name TEXT, Address TEXT, Selected BOOLEAN"));
    // Outbox and Sent must have the same columns. From is double-quoted in the queries here
    // because it is an SQL keyword.
    const QString message = QStringLiteral(
        "ID INTEGER, From TEXT, Too TEXT, Subject TEXT, Body TEXT, Date DATETIME, Size INTEGER");
    EXPECT_EQ(cli(columns.arg(QStringLiteral("Outbox"))), message);
    EXPECT_EQ(cli(columns.arg(QStringLiteral("Sent"))), message);
    EXPECT_EQ(cli(columns.arg(QStringLiteral("Attachment"))),
              QStringLiteral("ID INTEGER, EmailID INTEGER, AttachmentFileName TEXT, "
                             "AttachmentBody BLOB"));
    // The journal mode is delete, SQLite's default, so no write-ahead files sit beside the
    // database.
    EXPECT_EQ(cli(QStringLiteral("PRAGMA journal_mode")), QStringLiteral("delete"));
}

TEST_F(MessageRecords, RoundTripKeepsSenderRecipientsSubjectBodyAndAttachments) {
    MailMessage m = message(QString::fromUtf8("Grüße, 日本"));
    m.from = {QString::fromUtf8("Roe, Zoë \"Z\""), QStringLiteral("zoe@example.com")};
    m.recipients = {{QString::fromUtf8("Müller, Jörg"), QStringLiteral("j@example.com")},
                    {QString(), QStringLiteral("bob@example.com")}};
    // An empty middle line must survive the round trip rather than being dropped.
    m.body = {QStringLiteral("first"), QString(), QString::fromUtf8("dritte Zeile ä")};
    const QString jpeg = makeFile(QStringLiteral("screen01.jpg"), pattern(10000, 1));
    m.parts << MailPart{MailPart::Kind::Text, {}, {}, QStringLiteral("text part")}
            << temporary(jpeg) << plain(QStringLiteral("/home/ann/report.pdf"));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const qint64 id = put(MailTable::Outbox, m);

    MailMessage loaded;
    // A text part already in the target is kept ahead of the loaded ones, so loading appends parts
    // rather than replacing them.
    loaded.parts << MailPart{MailPart::Kind::Text, {}, {}, QStringLiteral("kept")};
    store_->loadMessage(MailTable::Outbox, id, loaded);
    EXPECT_EQ(loaded.from, m.from);
    EXPECT_EQ(loaded.recipients, m.recipients);
    EXPECT_EQ(loaded.subject, m.subject);
    EXPECT_EQ(loaded.body, m.body);
    // The date is set when the message is stored, so it lies between one second before the store
    // and now.
    EXPECT_GE(loaded.date, before);
    EXPECT_LE(loaded.date, QDateTime::currentDateTime());
    ASSERT_EQ(loaded.parts.size(), 3);
    EXPECT_EQ(loaded.parts[0].text, QStringLiteral("kept"));  // other parts are left alone
    const MailPart& back = loaded.parts[1];
    EXPECT_TRUE(back.isTemporary());
    // A loaded temporary part names a fresh copy in the temporary folder under its original bare
    // file name, and its stored path matches that copy.
    EXPECT_EQ(back.storedPath, back.fileName);
    EXPECT_EQ(QFileInfo(back.fileName).fileName(), QStringLiteral("screen01.jpg"));
    EXPECT_TRUE(back.fileName.startsWith(tempFolder()));
    EXPECT_EQ(readAll(back.fileName), pattern(10000, 1));
    // A plain part comes back as the same path, and no copy is made.
    EXPECT_EQ(loaded.parts[2], plain(QStringLiteral("/home/ann/report.pdf")));
    EXPECT_EQ(cli(QStringLiteral("SELECT Too FROM Outbox")),
              QString::fromUtf8("\"Müller, Jörg\" <j@example.com>, bob@example.com"));

    // After release a single part remains, and the copied file and its load folder are gone.
    releaseMessage(loaded);
    EXPECT_EQ(loaded.parts.size(), 1);
    EXPECT_FALSE(QFile::exists(back.fileName));
    EXPECT_EQ(tempEntries(), QStringList());  // the load's folder went with its last file
}

// One size case: the body lines, the sizes of the temporary files to attach, and the expected Size
// column.
struct SizeCase {
    const char* what;
    QStringList body;
    QList<int> temporarySizes;
    qint64 size;
};

TEST_F(MessageRecords, SizeIsAttachmentBytesPlusBodyWithLineEnds) {
    // Size is the attachment bytes plus, for each body line, its characters and two for the line
    // end. For example, "ab" and an empty line give 4 + 2, plus 7 file bytes, for 13. "äö" counts
    // as 2 characters (not 4 UTF-8 bytes) plus 2.
    const SizeCase cases[] = {
        {"abc", {QStringLiteral("abc")}, {}, 5},
        {"two JPEGs, empty body", {}, {10000, 20000}, 30000},
        {"two lines and one file", {QStringLiteral("ab"), QString()}, {7}, 4 + 2 + 7},
        {"non-ASCII counts characters", {QString::fromUtf8("äö")}, {}, 4},
    };
    // The seed keeps counting across cases, so every file gets a distinct name and content.
    int seed = 0;
    for (const SizeCase& c : cases) {
        MailMessage m = message();
        m.body = c.body;
        for (int size : c.temporarySizes) {
            ++seed;
            m.parts << temporary(
                makeFile(QStringLiteral("p%1.jpg").arg(seed), pattern(size, seed)));
        }
        const qint64 id = put(MailTable::Outbox, m);
        EXPECT_EQ(cli(QStringLiteral("SELECT Size FROM Outbox WHERE ID = %1").arg(id)),
                  QString::number(c.size))
            << c.what;
    }
}

TEST_F(MessageRecords, AttachmentRowsKeepOrderBareNamesAndBytes) {
    MailMessage m = message();
    m.body.clear();
    const QString first = makeFile(QStringLiteral("screen01.jpg"), pattern(10000, 1));
    const QString second = makeFile(QStringLiteral("screen02.jpg"), pattern(20000, 2));
    // The plain part sits between two temporary ones, to show that the rows keep the parts' order.
    m.parts << temporary(first) << plain(QStringLiteral("/home/ann/notes.txt"))
            << temporary(second);
    const qint64 id = put(MailTable::Outbox, m);
    // Temporary parts are named ':' plus their bare name and hold their bytes as a blob. The plain
    // part keeps its full path with a zero-length blob.
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(AttachmentFileName || ' ' || "
                                 "length(AttachmentBody) || ' ' || typeof(AttachmentBody), '|') "
                                 "FROM (SELECT * FROM Attachment WHERE EmailID = %1 ORDER BY ID)")
                      .arg(id)),
              QStringLiteral(":screen01.jpg 10000 blob|/home/ann/notes.txt 0 blob|"
                             ":screen02.jpg 20000 blob"));
    // The bytes as the command line's writefile() gives them back.
    const QString out = tempFolder() + QStringLiteral("/cli.bin");
    // writefile, a function of the sqlite3 shell, writes the stored blob to a file so its bytes
    // can be compared outside SQL.
    cli(QStringLiteral("SELECT writefile('%1', AttachmentBody) FROM Attachment WHERE "
                       "AttachmentFileName = ':screen02.jpg'")
            .arg(out));
    EXPECT_EQ(readAll(out), pattern(20000, 2));
    // The file is removed so the temporary folder is left empty again.
    QFile::remove(out);
}

// Kept whole rather than cut at 250 characters: a recipient list cut in the middle of an
// address would send the mail to a wrong address, and a cut file name would name no file.
TEST_F(MessageRecords, RecipientsSubjectAndFileNamesAreKeptWholeNotCutAt250Characters) {
    // A 300-character subject and twenty named recipients go past 250 characters; the written
    // recipient list alone passes 1000.
    MailMessage m = message(QString(300, QLatin1Char('s')));
    m.recipients.clear();
    for (int i = 0; i < 20; ++i) {
        m.recipients << MailAddress{
            QStringLiteral("Person number %1 of the long list").arg(i),
            QStringLiteral("person.number.%1@a-long-domain.example.com").arg(i)};
    }
    // A file name of 284 characters on a plain part.
    const QString longName = QString(280, QLatin1Char('n')) + QStringLiteral(".jpg");
    m.parts << plain(QStringLiteral("/data/") + longName);
    const qint64 id = put(MailTable::Outbox, m);
    EXPECT_GT(cli(QStringLiteral("SELECT length(Too) FROM Outbox")).toInt(), 1000);
    MailMessage loaded;
    store_->loadMessage(MailTable::Outbox, id, loaded);
    EXPECT_EQ(loaded.recipients, m.recipients);
    EXPECT_EQ(loaded.subject, m.subject);
    ASSERT_EQ(loaded.parts.size(), 1);
    EXPECT_EQ(loaded.parts[0].fileName, QStringLiteral("/data/") + longName);
}

TEST_F(MessageRecords, AVanishedTemporaryFileLeavesNothing) {
    MailMessage m = message();
    // The second temporary file does not exist. Storing must then fail as a whole, leaving neither
    // the message row nor the first file's attachment row.
    m.parts << temporary(makeFile(QStringLiteral("a.jpg"), pattern(100, 1)))
            << temporary(tempFolder() + QStringLiteral("/gone.jpg"));
    EXPECT_FALSE(store_->storeMessage(MailTable::Outbox, m).has_value());
    EXPECT_EQ(cli(QStringLiteral("SELECT (SELECT count(*) FROM Outbox) || ' ' || "
                                 "(SELECT count(*) FROM Attachment)")),
              QStringLiteral("0 0"));
    // The failed attempt gave nothing away: the next message is stored normally.
    const qint64 id = put(MailTable::Outbox, message());
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Outbox WHERE ID = %1").arg(id)),
              QStringLiteral("1"));
}

TEST_F(MessageRecords, APlainAttachmentDeletedFromDiskStillLoads) {
    const QString path = makeFile(QStringLiteral("notes.txt"), "hello");
    MailMessage m = message();
    m.parts << plain(path);
    const qint64 id = put(MailTable::Outbox, m);
    // 10 is the 5 bytes of "hello" on disk plus "abc" with its line end. A plain file's bytes
    // count toward Size even though they are not stored.
    EXPECT_EQ(cli(QStringLiteral("SELECT Size FROM Outbox")), QStringLiteral("10"));
    QFile::remove(path);
    MailMessage loaded;
    store_->loadMessage(MailTable::Outbox, id, loaded);
    ASSERT_EQ(loaded.parts.size(), 1);
    EXPECT_EQ(loaded.parts[0], plain(path));
}

TEST_F(MessageRecords, HostileStoredNamesStayInTheirLoadFolder) {
    const qint64 id = put(MailTable::Outbox, message());
    // Names with parent steps, absolute paths, backslashes, an empty name, a bare '..' and a
    // duplicate. They are inserted directly, bypassing storeMessage.
    const char* names[] = {":../../.profile", ":/etc/passwd", ":..\\..\\evil.bat", ":..", ":",
                           ":sub/../../x",    ":.profile"};
    for (const char* name : names) {
        cli(QStringLiteral("INSERT INTO Attachment (EmailID, AttachmentFileName, AttachmentBody) "
                           "VALUES (%1, '%2', X'41')")
                .arg(id)
                .arg(QString::fromLatin1(name)));
    }
    MailMessage loaded;
    store_->loadMessage(MailTable::Outbox, id, loaded);
    ASSERT_EQ(loaded.parts.size(), 7);
    QStringList names_;
    QString folder;
    for (const MailPart& part : loaded.parts) {
        const QFileInfo info(part.fileName);
        // The first part's folder becomes the reference that every other part must share.
        folder = folder.isEmpty() ? info.absolutePath() : folder;
        EXPECT_EQ(info.absolutePath(), folder) << part.fileName.toStdString();
        EXPECT_EQ(readAll(part.fileName), QByteArray("A"));
        names_ << info.fileName();
    }
    // That shared folder sits directly inside the temporary folder.
    EXPECT_EQ(QFileInfo(folder).absolutePath(), QFileInfo(tempFolder()).absoluteFilePath());
    // Only the last component survives, with either slash as separator. Empty or '..' names become
    // "attachment", and a repeated name gets " (2)", so ':..' and ':' give "attachment" and
    // "attachment (2)".
    EXPECT_EQ(names_, (QStringList{QStringLiteral(".profile"), QStringLiteral("passwd"),
                                   QStringLiteral("evil.bat"), QStringLiteral("attachment"),
                                   QStringLiteral("attachment (2)"), QStringLiteral("x"),
                                   QStringLiteral(".profile (2)")}));
    // Nothing was written to the folder above the temporary folder.
    EXPECT_FALSE(QFile::exists(QDir(tempFolder()).filePath(QStringLiteral("../.profile"))));
    releaseMessage(loaded);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(MessageRecords, TwoLoadsWithTheSameAttachmentNameKeepTheirOwnFiles) {
    MailMessage a = message();
    a.parts << temporary(makeFile(QStringLiteral("screen01.jpg"), pattern(500, 1)));
    MailMessage b = message();
    b.parts << temporary(makeFile(QStringLiteral("screen01.jpg"), pattern(700, 2)));
    const qint64 idA = put(MailTable::Outbox, a);
    const qint64 idB = put(MailTable::Outbox, b);
    MailMessage loadedA;
    MailMessage loadedB;
    store_->loadMessage(MailTable::Outbox, idA, loadedA);
    store_->loadMessage(MailTable::Outbox, idB, loadedB);
    // Each load gets its own folder, so the same bare name yields two different paths.
    EXPECT_NE(loadedA.parts[0].fileName, loadedB.parts[0].fileName);
    EXPECT_EQ(readAll(loadedA.parts[0].fileName), pattern(500, 1));
    EXPECT_EQ(readAll(loadedB.parts[0].fileName), pattern(700, 2));
    // Releasing one load must leave the other load's file in place.
    releaseMessage(loadedA);
    EXPECT_EQ(readAll(loadedB.parts[0].fileName), pattern(700, 2));
    releaseMessage(loadedB);
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(MessageRecords, ALoadThatCannotWriteRaisesAndLeavesNoFiles) {
    MailMessage m = message();
    m.parts << temporary(makeFile(QStringLiteral("a.jpg"), pattern(100, 1)));
    const qint64 id = put(MailTable::Outbox, m);
    // The temporary folder's place is taken by a file, so no load folder can be made.
    TSWDM blocked(prompts, dataPath, tempFolder() + QStringLiteral("/occupied"));
    QFile occupied(tempFolder() + QStringLiteral("/occupied"));
    ASSERT_TRUE(occupied.open(QIODevice::WriteOnly));
    occupied.close();
    // The blocked module opens the fixture's database file, so it sees the stored message.
    blocked.database().connect(dataFolder());
    ASSERT_TRUE(blocked.openTables());
    MailMessage loaded;
    EXPECT_THROW(blocked.loadMessage(MailTable::Outbox, id, loaded), ShotwireError);
    // The failed load adds no parts to the target.
    EXPECT_TRUE(loaded.parts.isEmpty());
    // Loading an ID with no row also raises.
    EXPECT_THROW(store_->loadMessage(MailTable::Outbox, id + 100, loaded), ShotwireError);
}

TEST_F(MessageRecords, MoveKeepsIdFieldsAndAttachmentsAndSetsTheSendingTime) {
    MailMessage m = message();
    m.parts << temporary(makeFile(QStringLiteral("a.jpg"), pattern(3000, 1)));
    const qint64 id = put(MailTable::Outbox, m);
    // A fixed old date lets the later check see that the move sets a new one.
    cli(QStringLiteral("UPDATE Outbox SET Date = '2001-02-03 04:05:06'"));
    const QString fields = QStringLiteral(
        "SELECT ID || '|' || \"From\" || '|' || Too || '|' || "
        "Subject || '|' || hex(Body) || '|' || Size FROM %1");
    const QString before = cli(fields.arg(QStringLiteral("Outbox")));
    const QString attachments =
        cli(QStringLiteral("SELECT group_concat(ID || EmailID || AttachmentFileName || "
                           "hex(AttachmentBody)) FROM Attachment"));

    // The Sent row keeps the ID and every other column, and only Date changes. The Attachment rows
    // stay exactly as they were, since they still point to the same ID.
    EXPECT_TRUE(store_->moveMessage(id));
    EXPECT_EQ(cli(fields.arg(QStringLiteral("Sent"))), before);
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Outbox")), QStringLiteral("0"));
    EXPECT_NE(cli(QStringLiteral("SELECT Date FROM Sent")), QStringLiteral("2001-02-03 04:05:06"));
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(ID || EmailID || AttachmentFileName || "
                                 "hex(AttachmentBody)) FROM Attachment")),
              attachments);
    MailMessage loaded;
    store_->loadMessage(MailTable::Sent, id, loaded);
    // value(0) gives an empty part if nothing was loaded; readAll then returns "<missing>" and the
    // check fails instead of crashing.
    EXPECT_EQ(readAll(loaded.parts.value(0).fileName), pattern(3000, 1));
    releaseMessage(loaded);
}

TEST_F(MessageRecords, AFailedMoveLeavesTheMessageInTheOutbox) {
    MailMessage m = message();
    m.parts << temporary(makeFile(QStringLiteral("a.jpg"), pattern(300, 1)));
    const qint64 id = put(MailTable::Outbox, m);
    // A Sent row already holding the ID makes the copy fail halfway through the move.
    cli(QStringLiteral("INSERT INTO Sent (ID, Subject) VALUES (%1, 'intruder')").arg(id));
    // The move fails and changes nothing: the Outbox row and its attachment remain, and the
    // intruding Sent row is untouched.
    EXPECT_FALSE(store_->moveMessage(id));
    EXPECT_EQ(cli(QStringLiteral("SELECT (SELECT count(*) FROM Outbox WHERE ID = %1) || ' ' || "
                                 "(SELECT count(*) FROM Attachment WHERE EmailID = %1) || ' ' || "
                                 "(SELECT group_concat(Subject) FROM Sent)")
                      .arg(id)),
              QStringLiteral("1 1 intruder"));
    // Moving an ID with no Outbox row fails as well.
    EXPECT_FALSE(store_->moveMessage(id + 1000));
}

TEST_F(MessageRecords, DeletingRemovesOnlyTheMessagesOwnAttachments) {
    auto withFile = [&](int seed) {
        MailMessage m = message();
        m.parts << temporary(makeFile(QStringLiteral("f%1.jpg").arg(seed), pattern(50, seed)));
        return m;
    };
    const qint64 outbox = put(MailTable::Outbox, withFile(1));
    const qint64 sentA = put(MailTable::Sent, withFile(2));
    const qint64 sentB = put(MailTable::Sent, withFile(3));
    // Only the Attachment row with this EmailID goes; the Outbox message and the other sent
    // message keep theirs.
    store_->deleteMessage(MailTable::Sent, sentA);
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(EmailID) FROM Attachment")),
              QStringLiteral("%1,%2").arg(outbox).arg(sentB));
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(ID) FROM Sent")), QString::number(sentB));
    // Storing and deleting create no files in the temporary folder.
    EXPECT_EQ(tempEntries(), QStringList());
}

TEST_F(MessageRecords, AGridDeleteOfAnOutboxRowTakesItsAttachments) {
    MailMessage m = message();
    m.parts << temporary(makeFile(QStringLiteral("a.jpg"), pattern(50, 1)));
    const qint64 id = put(MailTable::Outbox, m);
    // A second message with an identical part shows that the delete matches on EmailID.
    const qint64 other = put(MailTable::Outbox, m);
    store_->deleteRow(MailTable::Outbox, id);  // no move in progress
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(EmailID) FROM Attachment")),
              QString::number(other));
}

TEST_F(MessageRecords, NoIdIsEverGivenTwiceAcrossOutboxAndSent) {
    std::set<qint64> seen;
    // Fails the test when an ID has been seen before.
    auto fresh = [&](qint64 id) { EXPECT_TRUE(seen.insert(id).second) << "ID reused: " << id; };
    const qint64 queued = put(MailTable::Outbox, message());
    fresh(queued);
    const qint64 last = put(MailTable::Outbox, message());
    fresh(last);
    ASSERT_TRUE(store_->moveMessage(last));  // the highest ID now lives in Sent
    fresh(put(MailTable::Outbox, message()));
    const qint64 forward = put(MailTable::Sent, message());  // a forwarded copy
    fresh(forward);
    store_->deleteMessage(MailTable::Sent, forward);  // the highest ID is gone
    fresh(put(MailTable::Outbox, message()));
    fresh(put(MailTable::Sent, message()));
    // Emptying the mail, or a new data module on the file, gives out no old ID either.
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);
    // Empty is confirmed with Yes and its report dismissed with Ok. It deletes all mail, yet the
    // next ID must still be new.
    DatabaseMaintenance(store_->database(), store_->prompts()).Empty();
    fresh(put(MailTable::Outbox, message()));
    // Reopening the file with a new data module must not restart IDs from the rows left in the
    // tables.
    store = openStore(dataFolder());
    store_ = store.get();
    fresh(put(MailTable::Outbox, message()));
    // No ID is present in both Outbox and Sent.
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Outbox JOIN Sent USING (ID)")),
              QStringLiteral("0"));
}

TEST_F(MessageRecords, GridOrderIsTheOrderRowsWereAdded) {
    const qint64 older = put(MailTable::Outbox, message(QStringLiteral("older")));
    // The forwarded copy is stored after the older message and so gets a higher ID.
    put(MailTable::Sent, message(QStringLiteral("forwarded")));
    ASSERT_TRUE(store_->moveMessage(older));
    // The moved message has the lower ID but arrived in Sent last.
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(Subject) FROM Sent")),
              QStringLiteral("forwarded,older"));
}

TEST_F(MessageRecords, ClearSelectedUnticksTheWholeAddressBook) {
    cli(
        QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES "
                       "('A', 'a@example.com', 1), ('B', 'b@example.com', 0), "
                       "('A person with a name longer than thirty', "
                       "'a.very.long.address.beyond.thirty@example.com', 1)"));
    // The tick is cleared on every recipient, including those whose name and address are longer
    // than thirty characters.
    store_->clearRecipientTicks();
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(Selected) FROM Recipient")),
              QStringLiteral("0,0,0"));
}

}  // namespace
