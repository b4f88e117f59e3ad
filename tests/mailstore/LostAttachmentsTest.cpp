/*
 * Parameterized tests of LostAttachments::find, which names the messages of a rebuilt database
 * that lost attachments compared with a damaged source. Both databases are built through the
 * sqlite3 command line from the full schema plus each case's rows. A message's Size is 4 for the
 * body plus the bytes of its attachments. Each result is formatted as "Table:ID subject
 * recipients" and compared with the case's expected list, in order.
 */
#include <gtest/gtest.h>

#include "MailStoreFixture.h"
#include "common/TempDir.h"
#include "mailstore/LostAttachments.h"
#include "mailstore/SqlConnection.h"

namespace {

// Rows as "Table:ID" strings; the body of every message is "Hi" and a CR LF, 4 characters.
struct LossCase {
    const char* name;
    bool sourceIndexed;  // false: the damaged file's Attachment index does not read
    QString sourceRows;  // attachments the damaged file lists
    QString targetRows;  // the rebuilt file's messages and attachments
    // The expected results, in the order find returns them.
    QStringList named;
};

// The Size given here is what find compares with the 4-character body plus the attachments the
// rebuilt file holds.
QString message(const char* table, int id, int size) {
    return QStringLiteral(
               "INSERT INTO %1 (ID, Subject, Too, Body, Size) VALUES "
               "(%2, 's%2', 'to%2@example.com', 'Hi' || char(13, 10), %3);")
        .arg(QLatin1String(table))
        .arg(id)
        .arg(size);
}

// zeroblob gives a body of the given length; the default name is ":a.jpg".
QString attachment(int id, int email, int bytes, const QString& name = QStringLiteral(":a.jpg")) {
    return QStringLiteral(
               "INSERT INTO Attachment (ID, EmailID, AttachmentFileName, "
               "AttachmentBody) VALUES (%1, %2, '%3', zeroblob(%4));")
        .arg(id)
        .arg(email)
        .arg(name)
        .arg(bytes);
}

// Makes gtest print a failing case by its name.
void PrintTo(const LossCase& c, std::ostream* os) {
    *os << c.name;
}

class LostAttachmentsTest : public ::testing::TestWithParam<LossCase> {
  protected:
    // Creates every table in kOpenOrder; dropping AttachmentEmailID makes the damaged file's index
    // unreadable for the cases that need that.
    QString made(const QString& file, const QString& rows, bool indexed) {
        QString sql;
        for (auto table : MailSchema::kOpenOrder) {
            sql += MailSchema::createStatements(table).join(QStringLiteral(";")) + ";";
        }
        if (!indexed) {
            sql += QStringLiteral("DROP INDEX AttachmentEmailID;");
        }
        const QString path = dir.file(file);
        MailStoreFixture::cli(path, sql + rows);
        return path;
    }

    TempDir dir;
};

TEST_P(LostAttachmentsTest, NamesExactlyTheKeptMessagesThatLostAnAttachment) {
    const LossCase c = GetParam();
    // A 300-byte file on disk, whose path replaces %FILE% in the target rows, so its attachment
    // row names that file with an empty body.
    const QString external =
        dir.fileInOwnFolder(QStringLiteral("on-disk.png"), QByteArray(300, 'x'));
    const QString source = made(QStringLiteral("damaged.db"), c.sourceRows, c.sourceIndexed);
    const QString target =
        made(QStringLiteral("rebuilt.db"),
             QString(c.targetRows).replace(QStringLiteral("%FILE%"), external), true);
    // The damaged file is opened read-only.
    SqlConnection from(source, SqlConnection::Mode::ReadOnly);
    SqlConnection to(target);
    QStringList named;
    for (const auto& m : LostAttachments(from.handle(), to.handle()).find()) {
        named << QStringLiteral("%1:%2 %3 %4")
                     .arg(MailSchema::name(m.table))
                     .arg(m.id)
                     .arg(m.subject, m.recipients);
    }
    EXPECT_EQ(named, c.named);
}

// In the source, message 10 has attachments 1 and 2 and message 11 has attachment 3.
const QString kTwoOfTenOneOfEleven =
    attachment(1, 10, 9) + attachment(2, 10, 9) + attachment(3, 11, 9);

// Without an index, find falls back on IDs and sizes. A missing ID inside one message's range
// names it, for example 22 = 4 + 2 × 9 with ID 2 absent. A gap between two messages whose sizes
// match names neither. A size above what is held names the message, and so does one with all of
// its attachments gone, while a body-only size of 4 is fine. A file on disk counts by its size: 4
// + 300 = 304. Outbox results come before Sent.
INSTANTIATE_TEST_SUITE_P(
    Cases, LostAttachmentsTest,
    ::testing::Values(
        // The index names the message whatever the sizes say, and clears the one whose
        // size is wrong for another reason.
        LossCase{"index_decides",
                 true,
                 kTwoOfTenOneOfEleven,
                 message("Outbox", 10, 22) + message("Outbox", 11, 999999) + attachment(1, 10, 9) +
                     attachment(3, 11, 9),
                 {QStringLiteral("Outbox:10 s10 to10@example.com")}},
        LossCase{"gap_inside_one_message",
                 false,
                 {},
                 message("Outbox", 10, 4 + 18) + attachment(1, 10, 9) + attachment(3, 10, 9),
                 {QStringLiteral("Outbox:10 s10 to10@example.com")}},
        LossCase{"gap_between_two_messages",
                 false,
                 {},
                 message("Outbox", 10, 4 + 9) + message("Outbox", 11, 4 + 9) +
                     attachment(1, 10, 9) + attachment(3, 11, 9),
                 {}},
        LossCase{"size_beyond_what_is_held",
                 false,
                 {},
                 message("Outbox", 12, 4 + 9 + 20000) + attachment(5, 12, 9),
                 {QStringLiteral("Outbox:12 s12 to12@example.com")}},
        LossCase{"every_attachment_gone",
                 false,
                 {},
                 message("Outbox", 12, 4 + 20000) + message("Outbox", 13, 4),
                 {QStringLiteral("Outbox:12 s12 to12@example.com")}},
        LossCase{"file_on_disk_counted_by_its_size",
                 false,
                 {},
                 message("Outbox", 14, 4 + 300) + attachment(6, 14, 0, QStringLiteral("%FILE%")),
                 {}},
        LossCase{"queued_before_sent",
                 false,
                 {},
                 message("Sent", 21, 9000) + message("Outbox", 20, 9000) + message("Outbox", 19, 4),
                 {QStringLiteral("Outbox:20 s20 to20@example.com"),
                  QStringLiteral("Sent:21 s21 to21@example.com")}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
