#include "mail/AddressList.h"

#include "mail/GMimeInclude.h"

#include "mail/GMimeRuntime.h"

#include <QStringList>

namespace {

QString takeGString(char* text) {
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

QString addressText(InternetAddress* entry, bool encode) {
    return takeGString(internet_address_to_string(entry, nullptr, encode ? TRUE : FALSE));
}

InternetAddress* newMailbox(const MailAddress& mailbox) {
    const QByteArray name = mailbox.name.toUtf8();
    const QByteArray address = mailbox.address.toUtf8();
    return internet_address_mailbox_new(name.isEmpty() ? nullptr : name.constData(),
                                        address.constData());
}

void collect(InternetAddressList* list, QList<MailAddress>& out) {
    const int count = internet_address_list_length(list);
    for (int i = 0; i < count; ++i) {
        InternetAddress* entry = internet_address_list_get_address(list, i);
        if (INTERNET_ADDRESS_IS_GROUP(entry)) {
            collect(internet_address_group_get_members(INTERNET_ADDRESS_GROUP(entry)), out);
            continue;
        }
        const char* name = internet_address_get_name(entry);
        const char* address = internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(entry));
        out.append({QString::fromUtf8(name), QString::fromUtf8(address)});
    }
}

}  // namespace

// The store keeps readable UTF-8 rather than RFC 2047 words. GMime's unencoded form does not
// quote every name that needs it (one holding a quote or backslash), so a form that does not
// read back to the same mailbox gives way to the encoded one, which always does.
QString AddressList::mailboxText(const MailAddress& mailbox) {
    if (mailbox.address.isEmpty() && mailbox.name.isEmpty())
        return QString();
    GMimeRuntime::ensureStarted();
    InternetAddress* entry = newMailbox(mailbox);
    QString text = addressText(entry, false);
    if (parseRecipients(text) != QList<MailAddress>{mailbox})
        text = addressText(entry, true);
    g_object_unref(entry);
    return text;
}

MailAddress AddressList::parseMailbox(const QString& text) {
    const QList<MailAddress> all = parseRecipients(text);
    return all.isEmpty() ? MailAddress{} : all.first();
}

QString AddressList::recipientsText(const QList<MailAddress>& recipients) {
    QStringList texts;
    for (const MailAddress& mailbox : recipients) {
        const QString text = mailboxText(mailbox);
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral(", "));
}

QList<MailAddress> AddressList::parseRecipients(const QString& text) {
    GMimeRuntime::ensureStarted();
    QList<MailAddress> result;
    const QByteArray bytes = text.toUtf8();
    InternetAddressList* list = internet_address_list_parse(nullptr, bytes.constData());
    if (list == nullptr)
        return result;
    collect(list, result);
    g_object_unref(list);
    return result;
}
