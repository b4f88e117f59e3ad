#include "mail/OutgoingMessage.h"

#include "mail/AddressList.h"

MailMessage OutgoingMessage::prepared(const MailMessage& message) {
    MailMessage out = message;
    out.from.name = withoutControls(message.from.name);
    out.subject = withoutControls(message.subject);
    out.recipients.clear();
    for (const MailAddress& recipient : message.recipients)
        out.recipients += separated(recipient);
    return out;
}

// Tabs stay: they fold and unfold harmlessly.
QString OutgoingMessage::withoutControls(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if ((code >= 0x20 && code != 0x7f) || code == u'\t')
            out += c;
    }
    return out;
}

// The recipient's name goes with the first of the addresses its text lists.
QList<MailAddress> OutgoingMessage::separated(const MailAddress& recipient) {
    const QString name = withoutControls(recipient.name);
    if (!recipient.address.contains(QLatin1Char(',')))
        return {{name, recipient.address}};
    QList<MailAddress> list = AddressList::parseRecipients(recipient.address);
    if (list.isEmpty())
        return {{name, recipient.address}};  // refused as not valid before anything is sent
    if (list.first().name.isEmpty())
        list.first().name = name;
    return list;
}
