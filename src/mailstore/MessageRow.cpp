/*
 * Loads and saves the subject and body of one Outbox or Sent row, found by its ID, through
 * SqlStatement, which turns database failures into StoreError. read turns the stored body into
 * text joined by newlines through StoredMessages::bodyLines. write turns the text back into stored
 * form with bodyText and cuts the subject to kSubjectLength. It then updates the cached subject
 * and text to what was written.
 */
#include "mailstore/MessageRow.h"

#include "mailstore/SqlStatement.h"
#include "mailstore/StoredMessages.h"
#include "util/ShotwireError.h"

MessageRow::MessageRow(const QSqlDatabase& db, MailSchema::Table table, qint64 id)
    : m_db(db), m_table(table), m_id(id) {}

void MessageRow::read() {
    const QString table = MailSchema::name(m_table);
    SqlStatement query(m_db,
                       QStringLiteral("SELECT Subject, Body FROM %1 WHERE ID = :id").arg(table));
    query.bind(QStringLiteral(":id"), m_id).exec();
    // A row removed since the view opened gives no result, and this is reported as an error rather
    // than shown as an empty message.
    if (!query.next()) {
        throw ShotwireError(QStringLiteral("The message is no longer in the %1 table.").arg(table));
    }
    m_subject = query.value(0).toString();
    m_text = StoredMessages::bodyLines(query.value(1).toString()).join(QLatin1Char('\n'));
}

void MessageRow::write(const QString& subject, const QString& text) {
    // Empty text skips bodyText, so an empty message is not stored as one empty line; an empty
    // string splits into one empty element.
    const QString body =
        text.isEmpty() ? QString() : StoredMessages::bodyText(text.split(QLatin1Char('\n')));
    SqlStatement(m_db,
                 QStringLiteral("UPDATE %1 SET Subject = :subject, Body = :body WHERE ID = :id")
                     .arg(MailSchema::name(m_table)))
        .bind(QStringLiteral(":subject"), subject.left(kSubjectLength))
        .bind(QStringLiteral(":body"), body)
        .bind(QStringLiteral(":id"), m_id)
        .exec();
    // The cached values change only after exec succeeds, because a failed exec throws before this
    // point. m_text keeps the caller's text, not the stored form.
    m_subject = subject.left(kSubjectLength);
    m_text = text;
}
