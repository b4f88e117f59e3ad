#pragma once

#include <QList>
#include <QStringList>

#include "mail/MailMessage.h"

// Which addresses from the address book the mail server can take.
class RecipientBook {
  public:
    // A mailbox the mail server can take: one address with a local part and a domain.
    static bool isValidAddress(const QString& address);
    // The addresses that are valid, as mailboxes, in order.
    static QList<MailAddress> validMailboxes(const QStringList& addresses);
};
