#pragma once

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <optional>

#include "mailstore/MailSchema.h"

// Finds the messages of a rebuilt mail file that lost an attachment on the way: a queued one
// would otherwise go out without its picture and nobody would know.
//
// The Attachment index lists every attachment's message ID and rowid in pages of its own, a
// few of them beside the table's hundreds, so it usually escapes damage that takes the
// attachments themselves. When it reads whole, each listed rowid the rebuilt file lacks names
// its message exactly. When it does not, two rules stand in, each of which may miss a loss
// the other catches:
//  - A message's attachments are added in one transaction and only ever deleted together, so
//    they hold consecutive rowids; a gap between two kept attachments of one message is an
//    attachment of that message.
//  - A message's Size is its body's length plus its attachments' bytes (files outside the
//    database by their size on disk), so a kept message whose Size exceeds what it still
//    holds lost something. No slack is allowed: the stored size was computed from exactly
//    these parts, and a screenshot lost is many bytes.
class LostAttachments {
  public:
    struct Message {
        MailSchema::Table table;
        qint64 id;
        QString subject;
        QString recipients;
    };

    // source is the damaged file (read only), target the rebuilt one with its rows in place.
    LostAttachments(const QSqlDatabase& source, const QSqlDatabase& target);

    // Kept Outbox messages, then kept Sent messages, that lost an attachment, each table's in
    // the order it holds them.
    QList<Message> find();

  private:
    std::optional<QSet<qint64>> fromIndex();
    QSet<qint64> fromGaps();
    QSet<qint64> fromSizes(MailSchema::Table table);
    qint64 heldBytes(qint64 id);
    QList<Message> keptMessages(MailSchema::Table table, const QSet<qint64>& ids);

    const QSqlDatabase& m_source;
    const QSqlDatabase& m_target;
};
