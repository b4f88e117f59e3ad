// Feeds arbitrary text to the address-list reader, as the mail store and the composer hand it
// over, and checks that what it reads is written back to text that reads the same.
#include <QUrl>
#include <cstddef>
#include <cstdint>

#include "FuzzGuard.h"
#include "mail/AddressList.h"

namespace {

// Domains compare as the DNS does: their ACE forms, which fold case ("B\u00dcCHER" and
// "b\u00fccher" are one domain, and GMime writes the ACE form).
QString sameDomain(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return address;
    const QString domain = address.mid(at + 1);
    const QByteArray ace = QUrl::toAce(domain);
    return address.left(at + 1) +
           (ace.isEmpty() ? domain.toLower() : QString::fromLatin1(ace).toLower());
}

bool sameRecipients(const QList<MailAddress>& a, const QList<MailAddress>& b) {
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (a[i].name != b[i].name || sameDomain(a[i].address) != sameDomain(b[i].address))
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QList<MailAddress> first = AddressList::parseRecipients(text);
    const QList<MailAddress> second =
        AddressList::parseRecipients(AddressList::recipientsText(first));
    fuzzRequire(sameRecipients(first, second), "recipients change when written and read again");
    AddressList::parseMailbox(text);
    return 0;
}
