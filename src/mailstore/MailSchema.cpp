/*
 * Answers, for each of the four tables, its name, the SQL that creates it and its index, its
 * column list and the name of the index a repair counts rows by, all as fixed text chosen by a
 * switch on the Table value. Outbox and Sent share one message layout through messageTable and
 * messageColumns, so they differ only by name. The names that name() returns feed both the CREATE
 * statements and the index names, so changing a name changes all of them. The sequence statements
 * create the sequence table with a single LastID row holding 0.
 */
#include "mailstore/MailSchema.h"

namespace {

// Must list the columns in the same order as the CREATE TABLE text in messageTable; From is quoted
// because it is an SQL keyword.
QStringList messageColumns() {
    return {QStringLiteral("ID"),      QStringLiteral("\"From\""), QStringLiteral("Too"),
            QStringLiteral("Subject"), QStringLiteral("Body"),     QStringLiteral("Date"),
            QStringLiteral("Size")};
}

// The name is pasted into the SQL unescaped; here it always comes from name(). ID's UNIQUE
// constraint makes SQLite build the automatic index that indexName names for Outbox and Sent.
QString messageTable(const QString& name) {
    return QStringLiteral(
               "CREATE TABLE %1 (ID INTEGER NOT NULL UNIQUE, \"From\" TEXT, Too TEXT, "
               "Subject TEXT, Body TEXT, Date DATETIME, Size INTEGER)")
        .arg(name);
}

}  // namespace

QString MailSchema::name(Table table) {
    switch (table) {
        case Table::Recipient:
            return QStringLiteral("Recipient");
        case Table::Outbox:
            return QStringLiteral("Outbox");
        case Table::Sent:
            return QStringLiteral("Sent");
        case Table::Attachment:
            return QStringLiteral("Attachment");
    }
    // Reached only for a Table value outside the four enumerators; the result is then an empty
    // name.
    return {};
}

QStringList MailSchema::createStatements(Table table) {
    switch (table) {
        case Table::Recipient:
            return {
                QStringLiteral("CREATE TABLE Recipient (ID INTEGER PRIMARY KEY AUTOINCREMENT "
                               "NOT NULL, Name TEXT, Address TEXT, Selected BOOLEAN)")};
        case Table::Outbox:
        case Table::Sent:
            // Example: Outbox gives CREATE TABLE Outbox (ID INTEGER NOT NULL UNIQUE, ...), and
            // Sent the same with its own name.
            return {messageTable(name(table))};
        case Table::Attachment:
            // The index only speeds up finding a message's attachments; their order is the ID.
            return {QStringLiteral("CREATE TABLE Attachment (ID INTEGER PRIMARY KEY AUTOINCREMENT "
                                   "NOT NULL, EmailID INTEGER, AttachmentFileName TEXT, "
                                   "AttachmentBody BLOB)"),
                    QStringLiteral("CREATE INDEX %1 ON Attachment (EmailID)")
                        .arg(indexName(Table::Attachment))};
    }
    // An unknown Table gets no statements at all.
    return {};
}

QStringList MailSchema::columns(Table table) {
    switch (table) {
        case Table::Recipient:
            return {QStringLiteral("ID"), QStringLiteral("Name"), QStringLiteral("Address"),
                    QStringLiteral("Selected")};
        case Table::Outbox:
        case Table::Sent:
            return messageColumns();
        case Table::Attachment:
            return {QStringLiteral("ID"), QStringLiteral("EmailID"),
                    QStringLiteral("AttachmentFileName"), QStringLiteral("AttachmentBody")};
    }
    // An unknown Table gets an empty column list.
    return {};
}

QString MailSchema::indexName(Table table) {
    switch (table) {
        case Table::Recipient:
            // Recipient has no separate index, because its ID is the row's identity, so the result
            // is empty.
            return {};
        case Table::Outbox:
        case Table::Sent:
            // SQLite's own name for the index behind the first UNIQUE constraint.
            return QStringLiteral("sqlite_autoindex_%1_1").arg(name(table));
        case Table::Attachment:
            return QStringLiteral("AttachmentEmailID");
    }
    // An unknown Table gets an empty index name, the same as a table without an index.
    return {};
}

QStringList MailSchema::createSequenceStatements() {
    // Starts the sequence as one row with LastID 0. Running these a second time fails at CREATE
    // TABLE, because there is no IF NOT EXISTS.
    return {QStringLiteral("CREATE TABLE %1 (LastID INTEGER NOT NULL)").arg(sequenceTable()),
            QStringLiteral("INSERT INTO %1 (LastID) VALUES (0)").arg(sequenceTable())};
}
