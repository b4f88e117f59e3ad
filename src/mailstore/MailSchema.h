#pragma once

#include <QString>
#include <QStringList>
#include <array>

// The layout of the mail database. Outbox and Sent keep their message ID in a column of its
// own rather than as the row's identity, so the implicit rowid keeps the order in which rows
// were added even when a moved message brings an older ID into Sent. Text columns carry no
// width: values are stored whole, because a cut recipient list would send to a partial address.
class MailSchema {
  public:
    enum class Table { Recipient, Outbox, Sent, Attachment };

    // The four tables in the order start-up and repair open them.
    static constexpr std::array<Table, 4> kOpenOrder{Table::Recipient, Table::Sent, Table::Outbox,
                                                     Table::Attachment};

    static QString fileName() { return QStringLiteral("Shotwire.db"); }
    static QString name(Table table);
    // The statements that create the table and its indexes.
    static QStringList createStatements(Table table);
    // Column names in table order, quoted where SQL needs it ("From").
    static QStringList columns(Table table);
    // The index that holds an entry for every row of the table in pages of its own, or ""
    // for a table without one. A repair counts the rows of a damaged table by it.
    static QString indexName(Table table);

    // The one sequence that Outbox and Sent draw message IDs from. It lives in a small table
    // of its own so a deleted or emptied message never gives its ID away again.
    static QString sequenceTable() { return QStringLiteral("MessageSequence"); }
    static QStringList createSequenceStatements();
};
