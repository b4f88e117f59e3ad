/*
 * Decides which address-book entries count as a single bare mailbox and turns those into
 * MailAddress values with no display name.
 */
#include "compose/RecipientBook.h"

#include "mail/AddressList.h"

bool RecipientBook::isValidAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    const qsizetype at = trimmed.lastIndexOf(QLatin1Char('@'));
    // Rejects a missing '@' as well as a leading or trailing one, for example "@host" or "user@".
    if (at <= 0 || at == trimmed.size() - 1) {
        return false;
    }
    const QList<MailAddress> parsed = AddressList::parseRecipients(trimmed);
    // The parse must give exactly one mailbox that equals the whole text, which rules out lists
    // and "Name <addr>" forms.
    return parsed.size() == 1 && parsed.first().address == trimmed &&
           !trimmed.contains(QLatin1Char(' '));
}

QList<MailAddress> RecipientBook::validMailboxes(const QStringList& addresses) {
    QList<MailAddress> mailboxes;
    for (const QString& address : addresses) {
        if (isValidAddress(address)) {
            mailboxes.append({QString(), address.trimmed()});
        }
    }
    return mailboxes;
}
