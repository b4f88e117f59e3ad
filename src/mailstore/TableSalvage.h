#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <optional>

#include "mailstore/MailSchema.h"
#include "mailstore/SqlStatement.h"

// Copies what can still be read of one table of a damaged database into the same table of a
// fresh one. A damaged page stops a scan in rowid order, so the table is scanned until the
// scan fails, the rowids after the last row read are then looked up one by one until one
// lands on a page that reads again, and the scan goes on from there: rows on sound pages
// after a bad stretch are kept, however many bad stretches there are. Every row keeps its
// rowid, so rows stay in the order they were added and IDs stay what they were. A row is
// copied whole or not at all. Reading and writing use separate connections: a read that
// meets damage must not spoil the transaction that writes.
class TableSalvage {
  public:
    TableSalvage(const QSqlDatabase& source, const QSqlDatabase& target, MailSchema::Table table);

    // Copies the readable rows; returns how many. Throws ShotwireError when writing fails.
    qint64 copyReadableRows();
    // How many single rows were looked up; the work across bad stretches.
    qint64 probes() const { return m_probes; }

  private:
    enum class Probe { Unreadable, Row, NoRow };

    bool scanFrom(qint64& after);
    bool stepOver(qint64& after);
    Probe probe(qint64 rowid);
    std::optional<qint64> highestRowid();
    qint64 probeBudget();
    std::optional<qint64> number(const QString& text);
    void copyRow(const QSqlQuery& query);

    const QSqlDatabase& m_source;
    const QSqlDatabase& m_target;
    MailSchema::Table m_kind;
    QString m_table;
    QString m_columns;
    QSqlQuery m_probe;
    std::optional<SqlStatement> m_insert;
    std::optional<qint64> m_highest;
    qint64 m_budget = 0;
    qint64 m_probes = 0;
    qint64 m_copied = 0;
};
