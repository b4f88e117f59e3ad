#include "mailstore/TableCensus.h"

#include <QSqlQuery>

std::optional<qint64> TableCensus::rows(const QSqlDatabase& db, MailSchema::Table table) {
    const QString name = MailSchema::name(table);
    const QString index = MailSchema::indexName(table);
    // The index is tried first: its few pages are likelier to have escaped the damage than
    // the table's many.
    if (!index.isEmpty()) {
        if (auto counted = count(
                db, QStringLiteral("SELECT count(*) FROM %1 INDEXED BY %2").arg(name, index))) {
            return counted;
        }
    }
    return count(db, QStringLiteral("SELECT count(*) FROM %1 NOT INDEXED").arg(name));
}

std::optional<qint64> TableCensus::count(const QSqlDatabase& db, const QString& text) {
    QSqlQuery query(db);
    std::optional<qint64> counted;
    if (query.exec(text) && query.next()) {
        counted = query.value(0).toLongLong();
    }
    query.finish();
    return counted;
}
