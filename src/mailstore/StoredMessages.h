#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "mail/MailMessage.h"
#include "mailstore/MailSchema.h"

// The statements that turn a message into its Outbox or Sent row with attachment rows and
// back, on whichever connection is handed in: the window's, or a worker's own. Every failure
// throws ShotwireError; transactions are the caller's.
class StoredMessages {
  public:
    using Table = MailSchema::Table;

    // tempFolder is where loads make their private folders for temporary attachments.
    StoredMessages(const QSqlDatabase& db, const QString& tempFolder);

    // A new row with its attachments under a freshly drawn ID, which it returns.
    qint64 insert(Table table, const MailMessage& message);
    // Headers and attachments of row id into message; temporary attachments become files in a
    // private folder that releaseMessage() removes, also when this throws.
    void load(Table table, qint64 id, MailMessage& message);
    void loadHeaders(Table table, qint64 id, MailMessage& message);

    // The size recorded for a message: attachment files that exist plus the body text with
    // a CR LF after each line.
    static qint64 messageSize(const MailMessage& message);
    static QString bodyText(const QStringList& lines);
    static QStringList bodyLines(const QString& text);
    static QString dateText(const QDateTime& date);

    // "BEGIN IMMEDIATE" and its ends, for a connection without a MailDatabase around it.
    static void begin(const QSqlDatabase& db);
    static void commit(const QSqlDatabase& db);
    static void rollback(const QSqlDatabase& db);

  private:
    qint64 drawMessageId();
    void insertRow(Table table, qint64 id, const MailMessage& message);
    void insertAttachment(qint64 id, const MailPart& part, QByteArray& buffer);
    void loadAttachments(qint64 id, MailMessage& message);

    QSqlDatabase m_db;
    QString m_tempFolder;
};
