#include "mail/AddressList.h"

#include "mail/GMimeInclude.h"

#include "mail/GMimeRuntime.h"

#include <QRegularExpression>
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

// RFC 5322 quoted-string form of the name, which GMime reads back even where its own
// unencoded form leaves a quote or backslash bare.
QString quotedText(const MailAddress& mailbox) {
    QString name = mailbox.name;
    name.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    name.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QStringLiteral("\"%1\" <%2>").arg(name, mailbox.address);
}

}  // namespace

// The store keeps readable UTF-8 rather than RFC 2047 words. GMime's unencoded form does not
// quote every name that needs it (one holding a quote or backslash), so a form that does not
// read back to the same mailbox gives way to a quoted string, and that to the encoded form
// (which loses a trailing "=" of a name, so it comes last).
QString AddressList::mailboxText(const MailAddress& mailbox) {
    if (mailbox.address.isEmpty() && mailbox.name.isEmpty())
        return QString();
    // A bare address that is not a plain local@domain is read, when a list follows, as the
    // start of the next mailbox's display name ("anna, Bob <b@x>" reads as one mailbox): it
    // keeps its angle brackets.
    static const QRegularExpression plain(
        QStringLiteral("^[^\\s<>(),;:\"\\[\\]\\\\@]+@[^\\s<>(),;:\"\\[\\]\\\\@]+$"));
    if (mailbox.name.isEmpty() && !plain.match(mailbox.address).hasMatch())
        return QLatin1Char('<') + mailbox.address + QLatin1Char('>');
    GMimeRuntime::ensureStarted();
    InternetAddress* entry = newMailbox(mailbox);
    const QList<MailAddress> expected{mailbox};
    QString text = addressText(entry, false);
    if (parseRecipients(text) != expected)
        text = quotedText(mailbox);
    if (parseRecipients(text) != expected)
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
