#pragma once

#include <QList>
#include <QString>

#include "mail/MailMessage.h"

// The text forms of mailboxes that the mail store keeps and the composer shows: a mailbox is
// the display name (quoted where it holds specials such as a comma) and the address in angle
// brackets, or the bare address; a list is the mailboxes joined by ", ". Reading goes through
// GMime's RFC 5322 address-list parser, so commas inside quotes do not split.
class AddressList {
  public:
    static QString mailboxText(const MailAddress& mailbox);
    // The first mailbox of the text; an empty address when the text holds none.
    static MailAddress parseMailbox(const QString& text);
    static QString recipientsText(const QList<MailAddress>& recipients);
    // Every mailbox of the text, the members of groups included, in order.
    static QList<MailAddress> parseRecipients(const QString& text);
};
