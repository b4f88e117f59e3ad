/*
 * Turns a MailMessage into an Outbox or Sent row plus one Attachment row per attachment part, and
 * back again, on the connection given at construction. insert draws an ID, writes the row, then
 * each attachment; load reads the headers, then rebuilds the attachment parts. A temporary
 * attachment is stored in the database as ":" plus its bare file name, with the file's bytes as
 * its body; any other attachment is stored by its path with an empty body. Only the static begin,
 * commit and rollback helpers start or end a transaction.
 */
#include "mailstore/StoredMessages.h"

#include <QFile>
#include <QFileInfo>

#include "mail/AddressList.h"
#include "mailstore/LoadFolder.h"
#include "mailstore/ReleaseMessage.h"
#include "mailstore/SqlStatement.h"
#include "util/Paths.h"
#include "util/ShotwireError.h"

namespace {

const QString kDateFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// Dates in the fixed format parse at once; any other text gets a second try as ISO 8601, and text
// that neither form reads comes back as an invalid date.
QDateTime parseDate(const QVariant& value) {
    const QString text = value.toString();
    QDateTime date = QDateTime::fromString(text, kDateFormat);
    return date.isValid() ? date : QDateTime::fromString(text, Qt::ISODate);
}

// Reads the file into buffer, whose memory is reused from one attachment to the next: fresh
// memory is dear here, and a message may carry many large files.
void readWholeFile(const QString& path, QByteArray& buffer) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    // The buffer takes the size the file has now. The check below throws if fewer bytes arrive or
    // if bytes remain after them, so a file that shrank or grew during the read fails rather than
    // storing part of itself.
    buffer.resize(file.size());
    if (file.read(buffer.data(), buffer.size()) != buffer.size() || !file.atEnd()) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        // The reason is read before close, so the message keeps the error from the failed open,
        // write or flush; the partial file is removed so no truncated attachment stays behind.
        const QString reason = file.errorString();
        file.close();
        QFile::remove(path);
        throw ShotwireError(QStringLiteral("Cannot write %1: %2").arg(path, reason));
    }
}

// Parts of an earlier load leave the message; their files are their releaser's business.
void dropAttachmentParts(MailMessage& message) {
    // Without this step, loading into a message that already holds attachment parts would list
    // them twice.
    message.parts.removeIf([](const MailPart& part) { return part.isAttachment(); });
}

}  // namespace

StoredMessages::StoredMessages(const QSqlDatabase& db, const QString& tempFolder)
    : m_db(db), m_tempFolder(tempFolder) {}

QString StoredMessages::dateText(const QDateTime& date) {
    return date.toString(kDateFormat);
}

void StoredMessages::begin(const QSqlDatabase& db) {
    SqlStatement::run(db, QStringLiteral("BEGIN IMMEDIATE"));
}

void StoredMessages::commit(const QSqlDatabase& db) {
    SqlStatement::run(db, QStringLiteral("COMMIT"));
}

void StoredMessages::rollback(const QSqlDatabase& db) {
    try {
        SqlStatement::run(db, QStringLiteral("ROLLBACK"));
    } catch (const ShotwireError&) {
        // The engine rolled back already when a statement failed that way.
    }
}

// A negative size from Paths::FileSizeOf counts as zero. Example: files of 100 and 50 bytes with
// body lines "Hi" and "" give 150 + 6 = 156, because the body text is "Hi\r\n\r\n".
qint64 StoredMessages::messageSize(const MailMessage& message) {
    qint64 size = 0;
    for (const MailPart& part : message.parts) {
        if (part.isAttachment()) {
            size += std::max<qint64>(0, Paths::FileSizeOf(part.storedPath));
        }
    }
    return size + bodyText(message.body).size();
}

QString StoredMessages::bodyText(const QStringList& lines) {
    QString text;
    for (const QString& line : lines) {
        text += line + QStringLiteral("\r\n");
    }
    return text;
}

QStringList StoredMessages::bodyLines(const QString& text) {
    if (text.isEmpty()) {
        return {};
    }
    // Splitting "a\r\nb\r\n" gives "a", "b" and an empty tail, which the check below drops. "\r\n"
    // alone becomes one empty line, and text with no final CR LF keeps its last line.
    QStringList lines = text.split(QStringLiteral("\r\n"));
    if (text.endsWith(QStringLiteral("\r\n"))) {
        lines.removeLast();
    }
    return lines;
}

qint64 StoredMessages::insert(Table table, const MailMessage& message) {
    // The ID is drawn before any row is written. If an attachment throws, the caller's rollback
    // has to undo the row.
    const qint64 id = drawMessageId();
    insertRow(table, id, message);
    // One buffer serves every attachment of this message, so its memory is reused instead of being
    // allocated for each file.
    QByteArray buffer;
    for (const MailPart& part : message.parts) {
        if (part.isAttachment()) {
            insertAttachment(id, part, buffer);
        }
    }
    return id;
}

qint64 StoredMessages::drawMessageId() {
    const QString sequence = MailSchema::sequenceTable();
    // Never below an ID in use, should the sequence ever fall behind the rows.
    SqlStatement::run(m_db, QStringLiteral("UPDATE %1 SET LastID = 1 + max(LastID, "
                                           "(SELECT coalesce(max(ID), 0) FROM Outbox), "
                                           "(SELECT coalesce(max(ID), 0) FROM Sent))")
                                .arg(sequence));
    // Example: LastID 7, with Outbox IDs up to 9 and Sent IDs up to 4, becomes 10, and 10 is read
    // back here. A missing sequence row shows up as an invalid value.
    const QVariant id =
        SqlStatement::scalar(m_db, QStringLiteral("SELECT LastID FROM %1").arg(sequence));
    if (!id.isValid()) {
        throw ShotwireError(QStringLiteral("Mail database: the message sequence is missing"));
    }
    return id.toLongLong();
}

void StoredMessages::insertRow(Table table, qint64 id, const MailMessage& message) {
    // Date is the time of storing, not message.date. Size comes from messageSize, so it counts the
    // attachment files as they are at this moment.
    SqlStatement(m_db, QStringLiteral("INSERT INTO %1 (ID, \"From\", Too, Subject, Body, Date, "
                                      "Size) VALUES (:id, :from, :too, :subject, :body, :date, "
                                      ":size)")
                           .arg(MailSchema::name(table)))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":from"), AddressList::mailboxText(message.from))
        .bind(QStringLiteral(":too"), AddressList::recipientsText(message.recipients))
        .bind(QStringLiteral(":subject"), message.subject)
        .bind(QStringLiteral(":body"), bodyText(message.body))
        .bind(QStringLiteral(":date"), dateText(QDateTime::currentDateTime()))
        .bind(QStringLiteral(":size"), messageSize(message))
        .exec();
}

void StoredMessages::insertAttachment(qint64 id, const MailPart& part, QByteArray& buffer) {
    // For example, a temporary part whose file is .../x/report.pdf is stored as ":report.pdf"
    // together with its bytes.
    QString name = part.fileName;
    QByteArray body("");  // empty, not NULL, for a file kept outside the database
    if (part.isTemporary()) {
        name = QLatin1Char(':') + QFileInfo(part.fileName).fileName();
        readWholeFile(part.storedPath, buffer);
        body = buffer;  // shared, not copied; released with the statement below
    }
    SqlStatement(m_db, QStringLiteral("INSERT INTO Attachment (EmailID, AttachmentFileName, "
                                      "AttachmentBody) VALUES (:id, :name, :body)"))
        .bind(QStringLiteral(":id"), id)
        .bind(QStringLiteral(":name"), name)
        .bind(QStringLiteral(":body"), body)
        .exec();
}

// Headers are read first, so a missing row throws before any folder is made. If the attachments
// fail partway, the message is released with everything already added to it, the load folder
// included, and the error passes on.
void StoredMessages::load(Table table, qint64 id, MailMessage& message) {
    loadHeaders(table, id, message);
    dropAttachmentParts(message);
    try {
        loadAttachments(id, message);
    } catch (...) {
        releaseMessage(message);
        throw;
    }
}

void StoredMessages::loadHeaders(Table table, qint64 id, MailMessage& message) {
    SqlStatement row(m_db, QStringLiteral("SELECT \"From\", Too, Subject, Body, Date FROM %1 "
                                          "WHERE ID = :id")
                               .arg(MailSchema::name(table)));
    row.bind(QStringLiteral(":id"), id).exec();
    if (!row.next()) {
        throw ShotwireError(
            QStringLiteral("Message %1 is not in %2.").arg(id).arg(MailSchema::name(table)));
    }
    message.from = AddressList::parseMailbox(row.value(0).toString());
    message.recipients = AddressList::parseRecipients(row.value(1).toString());
    message.subject = row.value(2).toString();
    message.body = bodyLines(row.value(3).toString());
    message.date = parseDate(row.value(4));
}

void StoredMessages::loadAttachments(qint64 id, MailMessage& message) {
    SqlStatement rows(m_db, QStringLiteral("SELECT AttachmentFileName, AttachmentBody FROM "
                                           "Attachment WHERE EmailID = :id ORDER BY ID"));
    rows.bind(QStringLiteral(":id"), id).exec();
    // The load folder is made only when the first temporary attachment appears. A message with
    // none creates no folder, and all of a message's temporary files share one folder.
    QString folder;
    while (rows.next()) {
        const QString stored = rows.value(0).toString();
        MailPart part;
        if (stored.startsWith(QLatin1Char(':'))) {
            if (folder.isEmpty()) {
                folder = LoadFolder::make(m_tempFolder);
            }
            const QString path = LoadFolder::fileFor(folder, stored.mid(1));
            part.kind = MailPart::Kind::TemporaryAttachment;
            part.storedPath = part.fileName = path;
            message.parts << part;  // before the write, so a failure releases the folder
            writeWholeFile(path, rows.value(1).toByteArray());
        } else {
            // Any other name is a path outside the database. It is listed as it is, without
            // checking that the file exists.
            part.kind = MailPart::Kind::Attachment;
            part.storedPath = part.fileName = stored;
            message.parts << part;
        }
    }
}
