/*
 * Reads and writes the subject and body of one row of the Outbox or Sent table, and keeps the last
 * values read or written for the view. read turns the stored body into newline-joined text through
 * TSWDM::bodyLines. write does the reverse through bodyText. Both take the table name from
 * tableName.
 */
#include "viewer/MessageRow.h"

#include "mailstore/SqlStatement.h"
#include "util/ShotwireError.h"

MessageRow::MessageRow(const QSqlDatabase& db, TSWDM::MailTable table, qint64 id)
    : m_db(db), m_table(table), m_id(id) {}

// The table name comes from this fixed pair, never from text.
QString MessageRow::tableName() const {
    return m_table == TSWDM::MailTable::Outbox ? QStringLiteral("Outbox") : QStringLiteral("Sent");
}

void MessageRow::read() {
    SqlStatement query(
        m_db, QStringLiteral("select Subject, Body from %1 where ID = :ID").arg(tableName()));
    query.bind(QStringLiteral(":ID"), m_id).exec();
    if (!query.next()) {
        throw ShotwireError(
            QStringLiteral("The message is no longer in the %1 table.").arg(tableName()));
    }
    m_subject = query.value(0).toString();
    m_text = TSWDM::bodyLines(query.value(1).toString()).join(QLatin1Char('\n'));
}

void MessageRow::write(const QString& subject, const QString& text) {
    // Empty text skips bodyText and binds a null QString.
    const QString body =
        text.isEmpty() ? QString() : TSWDM::bodyText(text.split(QLatin1Char('\n')));
    SqlStatement(m_db,
                 QStringLiteral("update %1 set Subject = :Subject, Body = :Body where ID = :ID")
                     .arg(tableName()))
        .bind(QStringLiteral(":Subject"), subject.left(250))
        .bind(QStringLiteral(":Body"), body)
        .bind(QStringLiteral(":ID"), m_id)
        .exec();
    // The cached subject is cut to the same 250 characters as the stored one, so reshowing it
    // matches the row.
    m_subject = subject.left(250);
    m_text = text;
}
