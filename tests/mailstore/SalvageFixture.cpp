/*
 * Builds the mail store the salvage tests damage, records what the sqlite3 command line reads of
 * it first, and works out from a damaged file what a repair must keep, mark and report. SetUp adds
 * four recipients and 48 messages with attachments. It then snapshots every row of the four
 * tables, each message's ID, subject and recipients, and each attachment's owner ID, all keyed by
 * rowid. expectFrom turns a readable damaged copy into an Expected. repairAndCheck runs the real
 * repair and compares the rows, the Damaged marks, the kept file and the report text against it.
 */
#include "SalvageFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "mailstore/DatabaseMaintenance.h"

namespace {

using MailTable = TSWDM::MailTable;

// Messages where i % 3 == 0 carry two attachments: 16 of the 48, so there are 16*2 + 32 = 64
// attachment rows, the count SetUp asserts.
constexpr int kMessages = 48;  // every fourth goes to Sent: 36 queued, 12 sent
constexpr int kAttachmentSize = 20000;

// The pass lines expected at the head of the report, in the order of tables().
const QString kAllPassed = QStringLiteral(
    "\"Recipient\" table: repair passed\r\"Sent\" table: repair passed\r"
    "\"Outbox\" table: repair passed\r\"Attachment\" table: repair passed\r");

QByteArray contentOf(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Sorts the IDs and joins them with commas, the form group_concat gives for the Damaged IDs
// ordered by ID; an empty list gives an empty string, which matches the coalesce in
// repairAndCheck.
QString joined(QList<qint64> values) {
    std::sort(values.begin(), values.end());
    QStringList texts;
    for (qint64 v : values) {
        texts << QString::number(v);
    }
    return texts.join(QLatin1Char(','));
}

}  // namespace

QStringList SalvageFixture::tables() {
    return {QStringLiteral("Recipient"), QStringLiteral("Sent"), QStringLiteral("Outbox"),
            QStringLiteral("Attachment")};
}

void SalvageFixture::SetUp() {
    MailStoreFixture::SetUp();
    cli(
        QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES "
                       "('Ann Roe', 'ann@example.com', 1), ('Bob', 'bob@example.com', 0), "
                       "('Cy', 'cy@example.com', 1), ('Di', 'di@example.com', 0)"));
    storeMessages();
    for (const QString& table : tables()) {
        // The snapshot of every row, keyed by rowid, against which every row read later is
        // compared.
        before[table] = CliRows::all(dbFile(), table);
    }
    for (const QString& table : {QStringLiteral("Outbox"), QStringLiteral("Sent")}) {
        ids[table] = CliRows::column(dbFile(), table, QStringLiteral("ID"));
        subjects[table] = CliRows::column(dbFile(), table, QStringLiteral("Subject"));
        // The recipient text in the Too column is what the report uses to name a message that lost
        // an attachment.
        recipients[table] = CliRows::column(dbFile(), table, QStringLiteral("Too"));
    }
    // Maps each attachment's rowid to the ID of the message that owns it.
    owners = CliRows::column(dbFile(), QStringLiteral("Attachment"), QStringLiteral("EmailID"));
    // 48 messages minus the 12 where i % 4 == 0 leaves 36 queued.
    ASSERT_EQ(before.value(QStringLiteral("Outbox")).size(), 36);
    ASSERT_EQ(before.value(QStringLiteral("Attachment")).size(), 64);
}

void SalvageFixture::storeMessages() {
    // One transaction: dozens of stores would otherwise wait for dozens of syncs.
    store->database().begin();
    for (int i = 0; i < kMessages; ++i) {
        const bool queued = i % 4 != 0;
        MailMessage m;
        m.from = {QStringLiteral("Me"), QStringLiteral("me@example.com")};
        m.recipients = {{QStringLiteral("Ann Roe"), QStringLiteral("ann@example.com")}};
        // Odd-numbered messages get a second recipient with no name, so recipient texts differ
        // between messages.
        if (i % 2 == 1) {
            m.recipients << MailAddress{QString(), QStringLiteral("bob@example.com")};
        }
        m.subject = QStringLiteral("%1 %2").arg(queued ? "queued" : "sent").arg(i);
        // Bodies of some length spread each table over pages all through the file, as a
        // store used for a while has them.
        for (int line = 0; line < 8; ++line) {
            m.body << QStringLiteral("Line %1 of the notes on the screens of day %2, in words.")
                          .arg(line)
                          .arg(i);
        }
        // Two attachments when i is a multiple of 3, otherwise one; the seed i*2+k is different
        // for each attachment.
        for (int k = 0; k < (i % 3 == 0 ? 2 : 1); ++k) {
            const QString name = QStringLiteral("screen%1.jpg").arg(k);
            m.parts << MailPart{MailPart::Kind::TemporaryAttachment,
                                makeFile(name, pattern(kAttachmentSize, i * 2 + k)),
                                name,
                                {}};
        }
        ASSERT_TRUE(store->storeMessage(queued ? MailTable::Outbox : MailTable::Sent, m));
    }
    store->database().commit();
}

QString SalvageFixture::peerCopy() const {
    const QString copy = m_peer.file(QStringLiteral("peer.db"));
    // QFile::copy does not overwrite an existing file, so any copy from an earlier call is removed
    // first.
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(dbFile(), copy));
    return copy;
}

// Turns a rowid in Outbox or Sent into the message ID recorded before the damage, since the
// damaged file may no longer hold it.
qint64 SalvageFixture::messageId(const QString& table, qint64 rowid) const {
    return ids.value(table).value(rowid).toLongLong();
}

SalvageFixture::Expected SalvageFixture::expectFrom(const QString& readable) const {
    Expected e;
    for (const QString& table : tables()) {
        // Kept rows are those of the original rowids the command line can still read; had is the
        // table's row count if it can be taken at all.
        e.kept[table] = CliRows::each(readable, table, before.value(table).keys());
        e.had[table] = CliRows::census(readable, table);
        for (auto row = e.kept[table].cbegin(); row != e.kept[table].cend(); ++row) {
            // A readable row that differs from its snapshot means the expectation itself is wrong,
            // so it fails here rather than in the repair check.
            EXPECT_EQ(row.value(), before.value(table).value(row.key()))
                << "the command line read a garbled row " << row.key() << " of "
                << table.toStdString();
        }
    }
    QSet<qint64> keptMessages;
    for (const QString& table : {QStringLiteral("Outbox"), QStringLiteral("Sent")}) {
        for (qint64 rowid : e.kept[table].keys()) {
            keptMessages.insert(messageId(table, rowid));
        }
    }
    // Attachments whose message is gone go with it; kept messages missing one are damaged.
    CliRows::Rows& attachments = e.kept[QStringLiteral("Attachment")];
    // An attachment row survives only when its owner's ID is among the messages kept in Outbox or
    // Sent.
    attachments.removeIf([&](const auto& row) {
        return !keptMessages.contains(owners.value(row.key()).toLongLong());
    });
    QSet<qint64> lostOne;
    // A message ID lands in lostOne when any of its attachment rowids is missing after the
    // filtering above, whether that row was unreadable or dropped with its message. Only kept
    // messages are taken from it below.
    for (auto owner = owners.cbegin(); owner != owners.cend(); ++owner) {
        if (!attachments.contains(owner.key())) {
            lostOne.insert(owner.value().toLongLong());
        }
    }
    // Outbox before Sent, the order the report lists damaged messages in.
    for (const QString& table : {QStringLiteral("Outbox"), QStringLiteral("Sent")}) {
        for (qint64 rowid : e.kept[table].keys()) {
            if (lostOne.contains(messageId(table, rowid))) {
                e.damaged << qMakePair(table, rowid);
            }
        }
    }
    return e;
}

void SalvageFixture::repairAndCheck(const Expected& expected) {
    // The damaged bytes are read before the repair so the kept file can be compared with them byte
    // for byte.
    const QByteArray damagedBytes = contentOf(dbFile());
    store = openStore(dataFolder());
    // The queued Ok answers the prompt the repair shows.
    prompts.answer(Prompts::Button::Ok);
    const QString text = DatabaseMaintenance(store->database(), store->prompts()).Repair();

    for (const QString& table : tables()) {
        EXPECT_EQ(CliRows::all(dbFile(), table), expected.kept.value(table)) << table.toStdString();
    }
    QList<qint64> damagedIds;
    for (const auto& [table, rowid] : expected.damaged) {
        damagedIds << messageId(table, rowid);
    }
    // The IDs in the Damaged table, sorted, must equal the expected damaged message IDs; an empty
    // table gives an empty string on both sides.
    EXPECT_EQ(cli(QStringLiteral("SELECT coalesce(group_concat(ID), '') FROM "
                                 "(SELECT ID FROM Damaged ORDER BY ID)")),
              joined(damagedIds));
    for (const QString& table : {QStringLiteral("Outbox"), QStringLiteral("Sent")}) {
        for (qint64 rowid : expected.kept.value(table).keys()) {
            const qint64 id = messageId(table, rowid);
            // lostAttachments must be true exactly for the damaged messages and false for every
            // other kept one.
            EXPECT_EQ(store->lostAttachments(id), damagedIds.contains(id)) << id;
        }
    }

    // The repair must leave exactly one kept copy, named with an eight-digit and a six-digit
    // group.
    const QStringList kept =
        QDir(dataFolder()).entryList({QStringLiteral("Shotwire-damaged-*.db")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Shotwire-damaged-\\d{8}-\\d{6}\\.db$"))
                    .match(kept[0])
                    .hasMatch())
        << kept[0].toStdString();
    const QString keptFile = QDir(dataFolder()).filePath(kept[0]);
    EXPECT_TRUE(contentOf(keptFile) == damagedBytes) << "the damaged file was changed";
    EXPECT_EQ(text, expectedReport(expected, keptFile));
    EXPECT_TRUE(store->isUsable());
    // No working files named after the store file with a suffix, such as the .salvage copy, may
    // remain.
    EXPECT_EQ(QDir(dataFolder()).entryList({QStringLiteral("Shotwire.db.*")}), QStringList());
}

QString SalvageFixture::expectedReport(const Expected& expected, const QString& keptFile) const {
    QString text = kAllPassed;
    for (const QString& table : tables()) {
        const qint64 kept = expected.kept.value(table).size();
        const std::optional<qint64> had = expected.had.value(table);
        // For example, had 36 and kept 20 give "20 rows kept, 16 lost"; an unknown count gives
        // "some rows lost".
        text += QStringLiteral("\"%1\" table: %2 rows kept, %3\r")
                    .arg(table)
                    .arg(kept)
                    .arg(had ? QStringLiteral("%1 lost").arg(*had - kept)
                             : QStringLiteral("some rows lost"));
    }
    for (const auto& [table, rowid] : expected.damaged) {
        const QString named =
            QStringLiteral("message \"%1\" to %2")
                .arg(subjects.value(table).value(rowid), recipients.value(table).value(rowid));
        // Queued messages add that they will not be sent without asking; sent ones only say an
        // attachment was lost.
        text += table == QLatin1String("Outbox")
                    ? QStringLiteral(
                          "The queued %1 lost an attachment; it will not be sent "
                          "without asking.\r")
                          .arg(named)
                    : QStringLiteral("The sent %1 lost an attachment.\r").arg(named);
    }
    return text + QStringLiteral("The damaged file was kept as %1.\r").arg(keptFile);
}
