/*
 * Holds the message's recipients. Only the address book can fill them: chooseRecipients asks the
 * chooser, warns about each invalid ticked address, keeps the valid ones as mailboxes and
 * announces the field text through textChanged.
 */
#include "compose/RecipientsField.h"

#include "compose/RecipientBook.h"
#include "compose/RecipientChooser.h"
#include "util/Prompts.h"

RecipientsField::RecipientsField(Prompts& prompts, QObject* parent)
    : QObject(parent), m_prompts(prompts) {}

bool RecipientsField::chooseRecipients(QWidget* parent) {
    // With no chooser set, the result is the same as a cancel.
    if (!m_chooser) {
        return false;
    }
    const std::optional<QStringList> chosen = m_chooser->chooseRecipients(parent);
    if (!chosen) {
        return false;
    }
    m_recipients.clear();
    // Each invalid address gets its own error prompt before the list is rebuilt without it.
    tellInvalid(*chosen);
    m_recipients = RecipientBook::validMailboxes(*chosen);
    QStringList kept;
    for (const MailAddress& mailbox : m_recipients) {
        kept.append(mailbox.address);
    }
    // Shows the trimmed addresses that were kept, so a left-out entry disappears from the field as
    // well.
    emit textChanged(fieldText(kept));
    return true;
}

void RecipientsField::clear() {
    m_recipients.clear();
    emit textChanged(QString());
}

QString RecipientsField::fieldText(const QStringList& addresses) {
    return addresses.join(QLatin1Char(','));
}

void RecipientsField::tellInvalid(const QStringList& addresses) const {
    for (const QString& address : addresses) {
        if (!RecipientBook::isValidAddress(address)) {
            m_prompts.error(
                QStringLiteral("\"%1\" is not a valid e-mail address. It is left out of the "
                               "recipients; correct it in the address book.")
                    .arg(address));
        }
    }
}
