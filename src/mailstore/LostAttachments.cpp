/*
 * Tries the exact index comparison first and falls back to the gap and size rules only when the
 * damaged file's index cannot be read whole. Either way the result is a set of message IDs.
 * keptMessages turns that set into entries only for messages the rebuilt file still holds, Outbox
 * before Sent, so IDs of messages lost entirely drop out there.
 */
#include "mailstore/LostAttachments.h"

#include <QSqlError>
#include <QSqlQuery>

#include "mailstore/SqlStatement.h"
#include "util/Paths.h"

namespace {

using Table = MailSchema::Table;

// Collects the ID of every attachment row in the rebuilt file, for fromIndex to compare with the
// rowids the damaged file's index lists.
QSet<qint64> keptAttachmentRowids(const QSqlDatabase& db) {
    SqlStatement rows(db, QStringLiteral("SELECT ID FROM Attachment"));
    rows.exec();
    QSet<qint64> kept;
    while (rows.next()) {
        kept.insert(rows.value(0).toLongLong());
    }
    return kept;
}

}  // namespace

LostAttachments::LostAttachments(const QSqlDatabase& source, const QSqlDatabase& target)
    : m_source(source), m_target(target) {}

QList<LostAttachments::Message> LostAttachments::find() {
    // An index that reads whole is final even when it finds nothing; the fallback rules run only
    // on nullopt.
    std::optional<QSet<qint64>> ids = fromIndex();
    if (!ids) {
        // The three sets are merged, so a message caught by more than one rule appears once.
        ids = fromGaps() + fromSizes(Table::Outbox) + fromSizes(Table::Sent);
    }
    return keptMessages(Table::Outbox, *ids) + keptMessages(Table::Sent, *ids);
}

std::optional<QSet<qint64>> LostAttachments::fromIndex() {
    const QSet<qint64> kept = keptAttachmentRowids(m_target);
    QSqlQuery listed(m_source);
    listed.setForwardOnly(true);
    // Only the rowid and the indexed column are asked for, so the table's pages stay unread.
    if (!listed.exec(QStringLiteral("SELECT rowid, EmailID FROM Attachment INDEXED BY %1 "
                                    "ORDER BY EmailID")
                         .arg(MailSchema::indexName(Table::Attachment)))) {
        // The index cannot be used at all, so the fallback rules take over.
        return std::nullopt;
    }
    QSet<qint64> ids;
    while (listed.next()) {
        if (!kept.contains(listed.value(0).toLongLong())) {
            ids.insert(listed.value(1).toLongLong());
        }
    }
    // An error partway through means some of the index went unread, so its partial set is not
    // used.
    if (listed.lastError().isValid()) {
        return std::nullopt;
    }
    return ids;
}

QSet<qint64> LostAttachments::fromGaps() {
    // For example, kept attachments 10 and 13 of message 7, adjacent in ID order, give NextID 13 >
    // 11, so message 7 is reported; IDs 10 and 11 report nothing. A loss after a message's last
    // kept attachment, or of all its attachments, leaves no gap here.
    SqlStatement gaps(
        m_target,
        QStringLiteral("SELECT EmailID FROM (SELECT ID, EmailID, "
                       "lead(ID) OVER (ORDER BY ID) AS NextID, "
                       "lead(EmailID) OVER (ORDER BY ID) AS NextEmailID "
                       "FROM Attachment) WHERE NextEmailID = EmailID AND NextID > ID + 1"));
    gaps.exec();
    QSet<qint64> ids;
    while (gaps.next()) {
        ids.insert(gaps.value(0).toLongLong());
    }
    return ids;
}

QSet<qint64> LostAttachments::fromSizes(Table table) {
    SqlStatement messages(m_target, QStringLiteral("SELECT ID, Size, Body FROM %1 "
                                                   "WHERE Size IS NOT NULL")
                                        .arg(MailSchema::name(table)));
    messages.exec();
    QSet<qint64> ids;
    while (messages.next()) {
        const qint64 id = messages.value(0).toLongLong();
        // The size was counted on the body as the program holds it, in UTF-16 units.
        const qint64 held = messages.value(2).toString().size() + heldBytes(id);
        // For example, Size 5000 with a body of 1000 units and 3000 held attachment bytes gives
        // 4000 < 5000, so the message is reported.
        if (messages.value(1).toLongLong() > held) {
            ids.insert(id);
        }
    }
    return ids;
}

// Adds up the bytes that each attachment of message id still present in the rebuilt file
// contributes to its Size.
qint64 LostAttachments::heldBytes(qint64 id) {
    SqlStatement parts(m_target, QStringLiteral("SELECT AttachmentFileName, "
                                                "length(AttachmentBody) FROM Attachment "
                                                "WHERE EmailID = :id"));
    parts.bind(QStringLiteral(":id"), id).exec();
    qint64 bytes = 0;
    while (parts.next()) {
        const QString name = parts.value(0).toString();
        // A name starting with ':' is a file kept in the database; any other names a file
        // on disk, which the size counted when it existed.
        bytes += name.startsWith(QLatin1Char(':')) ? parts.value(1).toLongLong()
                                                   : std::max<qint64>(0, Paths::FileSizeOf(name));
    }
    return bytes;
}

QList<LostAttachments::Message> LostAttachments::keptMessages(Table table,
                                                              const QSet<qint64>& ids) {
    QList<Message> found;
    // No IDs means nothing to look up, so the table is not scanned.
    if (ids.isEmpty()) {
        return found;
    }
    // Scanning in rowid order gives each table's messages in the order it holds them.
    SqlStatement rows(m_target, QStringLiteral("SELECT ID, Subject, Too FROM %1 ORDER BY rowid")
                                    .arg(MailSchema::name(table)));
    rows.exec();
    while (rows.next()) {
        const qint64 id = rows.value(0).toLongLong();
        if (ids.contains(id)) {
            found << Message{table, id, rows.value(1).toString(), rows.value(2).toString()};
        }
    }
    return found;
}
