/*
 * Wraps QSqlQuery so that prepare, exec and next throw StoreError through fail when they go wrong.
 * The error carries the query's error and the first 80 characters of the statement text. bind and
 * exec return the statement, so calls chain as construct, bind, exec, then next and value.
 */
#include "mailstore/SqlStatement.h"

#include <QSqlError>

#include "mailstore/StoreError.h"

SqlStatement::SqlStatement(const QSqlDatabase& db, const QString& text)
    : m_text(text), m_query(db) {
    // Forward-only lets the driver step through rows without keeping them for moving back.
    m_query.setForwardOnly(true);
    if (!m_query.prepare(text)) {
        fail(QStringLiteral("prepare"));
    }
}

SqlStatement& SqlStatement::bind(const QString& placeholder, const QVariant& value) {
    m_query.bindValue(placeholder, value);
    return *this;
}

SqlStatement& SqlStatement::exec() {
    if (!m_query.exec()) {
        fail(QStringLiteral("run"));
    }
    return *this;
}

bool SqlStatement::next() {
    if (m_query.next()) {
        return true;
    }
    // next also returns false at the end of the rows; only a set error marks a failed read.
    if (m_query.lastError().isValid()) {
        fail(QStringLiteral("read"));
    }
    return false;
}

void SqlStatement::run(const QSqlDatabase& db, const QString& text) {
    SqlStatement(db, text).exec();
}

QVariant SqlStatement::scalar(const QSqlDatabase& db, const QString& text) {
    SqlStatement statement(db, text);
    statement.exec();
    // When there is no row, the result is a null QVariant rather than an error.
    return statement.next() ? statement.value(0) : QVariant();
}

void SqlStatement::fail(const QString& what) const {
    const QSqlError error = m_query.lastError();
    // Cutting the text to 80 characters keeps a long statement from filling the message.
    throw StoreError(QStringLiteral("Mail database: cannot %1 \"%2\": %3")
                         .arg(what, m_text.left(80), error.text()),
                     error);
}
