#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

#include "mailstore/MailSchema.h"

// Copies what can still be read of one table of a damaged database (attached as "old") into
// the same table of a fresh one ("main"). A damaged page stops a scan, so the table is read
// from its start until the first failure, from its end back to the last failure, and the
// rows in between are looked up one by one. Every row keeps its rowid, so rows stay in the
// order they were added and IDs stay what they were. A row is copied whole or not at all.
class TableSalvage {
  public:
    TableSalvage(const QSqlDatabase& db, MailSchema::Table table);

    // Copies the readable rows; returns how many. Throws ShotwireError when writing fails.
    qint64 copyReadableRows();
    // Copies the whole table in one statement, for a table that checked sound.
    void copyAll();

  private:
    bool readForward(qint64& last);
    bool readBackward(qint64 stop, qint64& first);
    void probeGap(qint64 after, qint64 before);
    qint64 highestRowid();
    void insertRow(const QVariantList& values);

    const QSqlDatabase& m_db;
    QString m_table;
    QString m_columns;
    qint64 m_copied = 0;
};
