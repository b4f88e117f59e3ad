#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One prepared statement with bound parameters; every failure becomes a StoreError with the
// engine's text and result code, so callers never forget to look at an error.
class SqlStatement {
  public:
    SqlStatement(const QSqlDatabase& db, const QString& text);

    SqlStatement& bind(const QString& placeholder, const QVariant& value);
    SqlStatement& exec();
    // Moves to the next row of a result; false at the end.
    bool next();
    QVariant value(int column) const { return m_query.value(column); }
    QVariant value(const QString& name) const { return m_query.value(name); }
    QVariant lastInsertId() const { return m_query.lastInsertId(); }
    // Rows the last run changed; 0 for an INSERT OR IGNORE that met a conflict.
    int rowsAffected() const { return m_query.numRowsAffected(); }

    // Runs text without parameters.
    static void run(const QSqlDatabase& db, const QString& text);
    // The first column of the first row of a statement without parameters.
    static QVariant scalar(const QSqlDatabase& db, const QString& text);

  private:
    [[noreturn]] void fail(const QString& what) const;

    QString m_text;
    QSqlQuery m_query;
};
