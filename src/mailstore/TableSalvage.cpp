#include "mailstore/TableSalvage.h"

#include <QSqlError>
#include <QSqlRecord>
#include <limits>

namespace {

// A row takes at least 8 bytes of a page (its cell pointer, payload size, rowid and a record
// header of a byte per column, four columns at least), so a file holds at most an eighth of
// its bytes in rows. Lookups stop there: a rowid bound read from garbage must not keep the
// repair busy for ever.
constexpr qint64 kSmallestRow = 8;

}  // namespace

TableSalvage::TableSalvage(const QSqlDatabase& source, const QSqlDatabase& target,
                           MailSchema::Table table)
    : m_source(source),
      m_target(target),
      m_kind(table),
      m_table(MailSchema::name(table)),
      m_columns(MailSchema::columns(table).join(QStringLiteral(", "))),
      m_probe(source) {}

qint64 TableSalvage::copyReadableRows() {
    QStringList marks;
    for (qsizetype i = 0; i <= MailSchema::columns(m_kind).size(); ++i) {
        marks << QStringLiteral(":v%1").arg(i);
    }
    m_insert.emplace(m_target, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)")
                                   .arg(m_table, m_columns, marks.join(QStringLiteral(", "))));
    m_probe.setForwardOnly(true);
    if (!m_probe.prepare(
            QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = :r").arg(m_columns, m_table))) {
        return 0;  // the table is not in the file, or its schema cannot be read
    }
    m_highest = highestRowid();
    m_budget = probeBudget();
    // Rowids of these tables start at 1: SQLite gives out nothing lower unless asked to.
    qint64 after = 0;
    while (!scanFrom(after) && stepOver(after)) {
    }
    return m_copied;
}

// Copies rows in rowid order after `after`, moving it along; true when the scan reached the
// end of the table, false when it met damage.
bool TableSalvage::scanFrom(qint64& after) {
    QSqlQuery query(m_source);
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > :after ORDER BY rowid")
                      .arg(m_columns, m_table));
    query.bindValue(QStringLiteral(":after"), after);
    if (!query.exec()) {
        return false;
    }
    while (query.next()) {
        const qint64 rowid = query.value(0).toLongLong();
        if (rowid > after) {  // a garbled page may hand back rows out of order: keep the first
            copyRow(query);
            after = rowid;
        }
    }
    return !query.lastError().isValid();
}

// Looks up the rowids after `after` one by one until one of them reads, row or no row: its
// page is sound again and a scan can go on from it. False when none did within the bounds.
bool TableSalvage::stepOver(qint64& after) {
    for (qint64 rowid = after; rowid < std::numeric_limits<qint64>::max();) {
        ++rowid;
        if ((m_highest && rowid > *m_highest) || m_probes >= m_budget) {
            return false;
        }
        ++m_probes;
        if (probe(rowid) != Probe::Unreadable) {
            after = rowid;
            return true;
        }
    }
    return false;
}

TableSalvage::Probe TableSalvage::probe(qint64 rowid) {
    m_probe.bindValue(QStringLiteral(":r"), rowid);
    Probe found = Probe::Unreadable;
    if (m_probe.exec()) {
        found = m_probe.next() ? Probe::Row : Probe::NoRow;
        if (found == Probe::Row) {
            copyRow(m_probe);
        }
    }
    m_probe.finish();
    return found;
}

// The highest rowid the table may hold: its last row when the pages on the way to it read,
// and whatever the sequences say the table has given out.
std::optional<qint64> TableSalvage::highestRowid() {
    std::optional<qint64> highest =
        number(QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table));
    const auto raise = [&highest](std::optional<qint64> bound) {
        if (bound && (!highest || *bound > *highest)) {
            highest = bound;
        }
    };
    raise(number(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = '%1'").arg(m_table)));
    // Each Outbox or Sent row took a message ID when it was added, so no rowid there is
    // higher than the last ID given out.
    if (m_kind == MailSchema::Table::Outbox || m_kind == MailSchema::Table::Sent) {
        raise(
            number(QStringLiteral("SELECT max(LastID) FROM %1").arg(MailSchema::sequenceTable())));
    }
    return highest;
}

qint64 TableSalvage::probeBudget() {
    const qint64 pages = number(QStringLiteral("PRAGMA page_count")).value_or(0);
    const qint64 pageSize = number(QStringLiteral("PRAGMA page_size")).value_or(0);
    return pages * pageSize / kSmallestRow;
}

std::optional<qint64> TableSalvage::number(const QString& text) {
    QSqlQuery query(m_source);
    std::optional<qint64> value;
    if (query.exec(text) && query.next() && !query.value(0).isNull()) {
        value = query.value(0).toLongLong();
    }
    query.finish();
    return value;
}

// A row whose rowid or ID another row already took can only come from a garbled page; it is
// left out (INSERT OR IGNORE) rather than failing the whole table.
void TableSalvage::copyRow(const QSqlQuery& query) {
    for (int i = 0; i < query.record().count(); ++i) {
        m_insert->bind(QStringLiteral(":v%1").arg(i), query.value(i));
    }
    m_insert->exec();
    m_copied += m_insert->rowsAffected();
}
