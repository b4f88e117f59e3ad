#pragma once

#include <QSqlDatabase>
#include <QString>

#include "mailstore/MailSchema.h"

// The subject and text of one Outbox or Sent row, as the message view shows and edits them.
// The text reads with plain line ends and is stored with CR LF after each line, as the
// store writes message bodies.
class MessageRow {
  public:
    // The longest subject the message view keeps; the rest of a longer one is cut off.
    static constexpr int kSubjectLength = 250;

    MessageRow(const QSqlDatabase& db, MailSchema::Table table, qint64 id);

    // Throws ShotwireError when the row cannot be read.
    void read();
    // Throws ShotwireError when the row cannot be written.
    void write(const QString& subject, const QString& text);

    const QString& subject() const { return m_subject; }
    const QString& text() const { return m_text; }

  private:
    QSqlDatabase m_db;
    MailSchema::Table m_table;
    qint64 m_id;
    QString m_subject;
    QString m_text;
};
