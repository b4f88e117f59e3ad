#include "mail/AddressList.h"

#include "mail/GMimeInclude.h"

#include "mail/GMimeRuntime.h"

namespace {

QString takeGString(char* text) {
    QString result = QString::fromUtf8(text);
    g_free(text);
    return result;
}

// Unencoded text: the store keeps readable UTF-8, not RFC 2047 words.
QString listText(InternetAddressList* list) {
    return takeGString(internet_address_list_to_string(list, nullptr, FALSE));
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

QString AddressList::mailboxText(const MailAddress& mailbox) {
    return recipientsText({mailbox});
}

MailAddress AddressList::parseMailbox(const QString& text) {
    const QList<MailAddress> all = parseRecipients(text);
    return all.isEmpty() ? MailAddress{} : all.first();
}

QString AddressList::recipientsText(const QList<MailAddress>& recipients) {
    GMimeRuntime::ensureStarted();
    InternetAddressList* list = internet_address_list_new();
    for (const MailAddress& mailbox : recipients) {
        if (mailbox.address.isEmpty() && mailbox.name.isEmpty())
            continue;
        InternetAddress* entry = newMailbox(mailbox);
        internet_address_list_add(list, entry);
        g_object_unref(entry);
    }
    QString text = listText(list);
    g_object_unref(list);
    return text;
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
