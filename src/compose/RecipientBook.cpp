#include "compose/RecipientBook.h"

#include <QSqlError>
#include <QSqlQuery>

#include "mail/AddressList.h"
#include "mailstore/StoreError.h"

namespace {

QSqlQuery run(const QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (!query.exec(statement)) {
        throw StoreError(query.lastError().text(), query.lastError());
    }
    return query;
}

}  // namespace

QStringList RecipientBook::selectedAddresses() const {
    QSqlQuery query =
        run(m_db, QStringLiteral("SELECT Address, Selected FROM Recipient ORDER BY ID"));
    QStringList addresses;
    while (query.next()) {
        if (query.value(1).toBool()) {
            addresses.append(query.value(0).toString());
        }
    }
    return addresses;
}

void RecipientBook::clearSelected() const {
    run(m_db, QStringLiteral("UPDATE Recipient SET Selected = False"));
}

bool RecipientBook::isValidAddress(const QString& address) {
    const QString trimmed = address.trimmed();
    const qsizetype at = trimmed.lastIndexOf(QLatin1Char('@'));
    if (at <= 0 || at == trimmed.size() - 1) {
        return false;
    }
    const QList<MailAddress> parsed = AddressList::parseRecipients(trimmed);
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
