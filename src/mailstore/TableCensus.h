#pragma once

#include <QSqlDatabase>
#include <optional>

#include "mailstore/MailSchema.h"

// How many rows a table of a damaged file holds, when its pages still say. The count reads
// only the b-tree pages that list the rows, never their contents, so a row whose contents
// were lost still counts: the count is what the table had, not what can be copied.
class TableCensus {
  public:
    // The row count from the table's index or, when that does not read, from the table
    // itself; nothing when neither reads whole.
    static std::optional<qint64> rows(const QSqlDatabase& db, MailSchema::Table table);

  private:
    static std::optional<qint64> count(const QSqlDatabase& db, const QString& text);
};
