#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QStringList>

#include "mail/MailMessage.h"

// The address book's rows as the recipient list sees them.
class RecipientBook {
  public:
    explicit RecipientBook(const QSqlDatabase& db) : m_db(db) {}

    // The addresses of the ticked rows, in table order. Throws StoreError.
    QStringList selectedAddresses() const;
    // Unticks every row. Throws StoreError.
    void clearSelected() const;

    // A mailbox the mail server can take: one address with a local part and a domain.
    static bool isValidAddress(const QString& address);
    // The addresses that are valid, as mailboxes, in order.
    static QList<MailAddress> validMailboxes(const QStringList& addresses);

  private:
    QSqlDatabase m_db;
};
