/*
 * Maps each SmtpSecurity mode to its settings text and back through the one kNames table, so both
 * directions use the same strings.
 */
#include "mail/SmtpServer.h"

namespace {

struct SecurityName {
    SmtpSecurity security;
    const char* text;
};

constexpr SecurityName kNames[] = {
    {SmtpSecurity::StartTlsWhenOffered, "STARTTLS when offered"},
    {SmtpSecurity::StartTlsRequired, "STARTTLS required"},
    {SmtpSecurity::SslTls, "SSL/TLS"},
    {SmtpSecurity::None, "None"},
};

}  // namespace

// The match is exact and case-sensitive; any other text, the empty one included, gives
// StartTlsWhenOffered.
SmtpSecurity SmtpServer::securityFromText(const QString& text) {
    for (const SecurityName& name : kNames) {
        if (text == QLatin1String(name.text))
            return name.security;
    }
    return SmtpSecurity::StartTlsWhenOffered;
}

QString SmtpServer::securityText(SmtpSecurity security) {
    for (const SecurityName& name : kNames) {
        if (name.security == security)
            return QLatin1String(name.text);
    }
    // Only a mode missing from kNames gets here.
    return QString();
}
