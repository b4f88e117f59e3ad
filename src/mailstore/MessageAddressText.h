#pragma once

#include <QList>
#include <QString>

#include "mail/MailMessage.h"

// The header text of a sender and of a recipient list as the Outbox and Sent rows keep it:
// the mailbox form (display name, quoted where it holds special characters, then the address
// in angle brackets; the address alone without a name) and mailboxes joined by ", ".
// Stand-in until the mail library's address-list reader and writer are linked here; both
// produce and accept the same text, so rows written by either read back alike.
class MessageAddressText {
  public:
    static QString mailbox(const MailAddress& address);
    static QString list(const QList<MailAddress>& addresses);

    static MailAddress parseMailbox(const QString& text);
    // Splits at commas outside quoted strings, angle brackets and comments.
    static QList<MailAddress> parseList(const QString& text);

  private:
    static bool needsQuotes(const QString& name);
    static QString quoted(const QString& name);
    static QString unquotedPhrase(const QString& phrase);
};
