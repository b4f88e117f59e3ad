#include "mailstore/TableSalvage.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>

#include "mailstore/SqlStatement.h"

namespace {

// Point look-ups across a damaged stretch stop here; a table rarely has gaps this wide.
constexpr qint64 kMaxProbes = 1'000'000;

QVariantList rowValues(const QSqlQuery& query) {
    QVariantList values;
    for (int i = 0; i < query.record().count(); ++i) {
        values << query.value(i);
    }
    return values;
}

}  // namespace

TableSalvage::TableSalvage(const QSqlDatabase& source, const QSqlDatabase& target,
                           MailSchema::Table table)
    : m_source(source), m_target(target), m_table(MailSchema::name(table)) {
    m_columns = MailSchema::columns(table).join(QStringLiteral(", "));
}

qint64 TableSalvage::copyReadableRows() {
    qint64 last = std::numeric_limits<qint64>::min();
    if (readForward(last)) {
        return m_copied;
    }
    qint64 first = std::numeric_limits<qint64>::max();
    readBackward(last, first);
    if (first == std::numeric_limits<qint64>::max()) {
        first = highestRowid() + 1;  // nothing read from the end: the gap runs to the top
    }
    probeGap(last, first);
    return m_copied;
}

bool TableSalvage::readForward(qint64& last) {
    QSqlQuery query(m_source);
    query.setForwardOnly(true);
    if (!query.exec(
            QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(m_columns, m_table))) {
        return false;
    }
    while (query.next()) {
        last = query.value(0).toLongLong();
        insertRow(rowValues(query));
    }
    return !query.lastError().isValid();
}

bool TableSalvage::readBackward(qint64 stop, qint64& first) {
    QSqlQuery query(m_source);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid DESC")
                        .arg(m_columns, m_table))) {
        return false;
    }
    while (query.next()) {
        const qint64 rowid = query.value(0).toLongLong();
        if (rowid <= stop) {
            return true;
        }
        first = rowid;
        insertRow(rowValues(query));
    }
    return !query.lastError().isValid();
}

qint64 TableSalvage::highestRowid() {
    QSqlQuery query(m_source);
    const qint64 highest =
        query.exec(QStringLiteral("SELECT max(rowid) FROM %1").arg(m_table)) && query.next()
            ? query.value(0).toLongLong()
            : qint64(0);
    query.finish();
    return highest;
}

void TableSalvage::probeGap(qint64 after, qint64 before) {
    if (after == std::numeric_limits<qint64>::min()) {
        after = 0;  // nothing read from the start: rowids begin at 1
    }
    QSqlQuery query(m_source);
    query.setForwardOnly(true);
    query.prepare(
        QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid = :r").arg(m_columns, m_table));
    qint64 probes = 0;
    for (qint64 r = after + 1; r < before && probes < kMaxProbes; ++r, ++probes) {
        query.bindValue(QStringLiteral(":r"), r);
        if (query.exec() && query.next()) {
            insertRow(rowValues(query));
        }
        query.finish();
    }
}

void TableSalvage::insertRow(const QVariantList& values) {
    QStringList marks;
    for (qsizetype i = 0; i < values.size(); ++i) {
        marks << QStringLiteral(":v%1").arg(i);
    }
    SqlStatement insert(m_target, QStringLiteral("INSERT INTO %1 (rowid, %2) VALUES (%3)")
                                      .arg(m_table, m_columns, marks.join(QStringLiteral(", "))));
    for (qsizetype i = 0; i < values.size(); ++i) {
        insert.bind(marks.at(i), values.at(i));
    }
    insert.exec();
    ++m_copied;
}
