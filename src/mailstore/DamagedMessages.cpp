/*
 * Reads and writes the table of message IDs that a repair marked as damaged, with one row per ID,
 * on whatever connection the caller passes.
 */
#include "mailstore/DamagedMessages.h"

#include <QSqlQuery>

#include "mailstore/SqlStatement.h"

QString DamagedMessages::createStatement() {
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (ID INTEGER PRIMARY KEY)")
        .arg(tableName());
}

bool DamagedMessages::contains(const QSqlDatabase& db, qint64 id) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT 1 FROM %1 WHERE ID = :id").arg(tableName()));
    query.bindValue(QStringLiteral(":id"), id);
    // On a file with no such table the query fails to execute, so the answer is false rather than
    // an error.
    const bool found = query.exec() && query.next();
    query.finish();
    return found;
}

void DamagedMessages::mark(const QSqlDatabase& db, qint64 id) {
    // OR IGNORE makes a second mark of the same ID a no-op instead of a primary-key failure.
    SqlStatement(db, QStringLiteral("INSERT OR IGNORE INTO %1 (ID) VALUES (:id)").arg(tableName()))
        .bind(QStringLiteral(":id"), id)
        .exec();
}

QList<qint64> DamagedMessages::ids(const QSqlDatabase& db) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    QList<qint64> found;
    // A failed query, such as one on a file without the table, gives an empty list.
    if (query.exec(QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(tableName()))) {
        while (query.next()) {
            found << query.value(0).toLongLong();
        }
    }
    return found;
}
