#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

// The messages that lost an attachment in a repair, by message ID, in a table of their own:
// the four mail tables keep the exact columns the table-open check expects. A message keeps
// its ID from Outbox to Sent and IDs are never given out again, so a mark stays right for
// the message's whole life. Files that were never repaired have no such table.
class DamagedMessages {
  public:
    static QString tableName() { return QStringLiteral("Damaged"); }
    static QString createStatement();

    // True when the message lost an attachment in a repair; false too when the file has no
    // marks at all.
    static bool contains(const QSqlDatabase& db, qint64 id);
    // Marks the message. Throws ShotwireError when the mark cannot be written.
    static void mark(const QSqlDatabase& db, qint64 id);
    // Every mark that still reads, for a repair to carry over.
    static QList<qint64> ids(const QSqlDatabase& db);
};
