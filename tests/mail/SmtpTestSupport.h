#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include "mail/MailMessage.h"
#include "mail/SmtpServer.h"

// Shared pieces of the SMTP client tests.
class SmtpTestSupport {
  public:
    // The account every test logs in with: the servers here accept "ann" / "s3cret".
    static SmtpServer server(quint16 port, SmtpSecurity security, bool authenticate,
                             const QString& host = QStringLiteral("127.0.0.1"));
    // The sample message with two small attachments written into folder.
    static MailMessage withAttachments(const QString& folder);
    // Ten attachments of 2 MB each, written once for the whole test run.
    static MailMessage twentyMegabytes();
    // Checks what Python's email parser reads from file against message; empty when equal.
    static QString compareParsed(const QString& file, const MailMessage& message);
    // The server log without the message-size lines' numbers ("<message>").
    static QStringList wireLog(const QStringList& log);
};
