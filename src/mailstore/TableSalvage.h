#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "mailstore/MailSchema.h"

// Copies what can still be read of one table of a damaged database into the same table of a
// fresh one. A damaged page stops a scan, so the table is read from its start until the first
// failure, from its end back to the last failure, and the rows in between are looked up one
// by one. Every row keeps its rowid, so rows stay in the order they were added and IDs stay
// what they were. A row is copied whole or not at all. Reading and writing use separate
// connections: a read that meets damage must not spoil the transaction that writes.
class TableSalvage {
  public:
    TableSalvage(const QSqlDatabase& source, const QSqlDatabase& target, MailSchema::Table table);

    // Copies the readable rows; returns how many. Throws ShotwireError when writing fails.
    qint64 copyReadableRows();

  private:
    bool readForward(qint64& last);
    bool readBackward(qint64 stop, qint64& first);
    void probeGap(qint64 after, qint64 before);
    qint64 highestRowid();
    void insertRow(const QVariantList& values);

    const QSqlDatabase& m_source;
    const QSqlDatabase& m_target;
    QString m_table;
    QString m_columns;
    qint64 m_copied = 0;
};
