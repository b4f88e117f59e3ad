#include "oauth/OAuthAccount.h"

#include <QHostAddress>
#include <QUrl>

#include "settings/EmailAccountType.h"
#include "settings/OAuthProvider.h"

namespace {

QString either(const QString& own, const QString& preset) {
    return own.trimmed().isEmpty() ? preset : own.trimmed();
}

// A sign-in page or token endpoint in the clear would show the code and the tokens to anyone
// on the way; the loopback address never leaves the machine.
bool secureEndpoint(const QString& address) {
    const QUrl url(address);
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

}  // namespace

OAuthAccount OAuthAccount::of(const EmailAccountType& account) {
    OAuthAccount result;
    result.provider = account.OAuthProvider;
    result.user = account.SMTPUser.trimmed();
    const OAuthProvider* preset = OAuthProvider::preset(account.OAuthProvider);
    const OAuthProvider none;
    const OAuthProvider& base = preset ? *preset : none;
    result.authorizeUrl = either(account.OAuthAuthorizeURL, base.authorizeUrl);
    result.tokenUrl = either(account.OAuthTokenURL, base.tokenUrl);
    result.scope = either(account.OAuthScope, base.scope);
    result.clientId = either(account.OAuthClientID, base.clientId);
    // A secret belongs to its client ID: an account's own ID goes without the build's secret.
    result.clientSecret = account.OAuthClientID.trimmed().isEmpty() ? base.clientSecret : QString();
    result.authorizeExtras = base.authorizeExtras;
    return result;
}

QString OAuthAccount::secretKey() const {
    return QStringLiteral("OAuthRefreshToken %1 %2").arg(user, QUrl(tokenUrl).host());
}

QString OAuthAccount::missingText() const {
    if (user.isEmpty())
        return QStringLiteral("Type the account's user name (its mail address) before signing in.");
    if (authorizeUrl.isEmpty() || tokenUrl.isEmpty())
        return QStringLiteral(
            "Type the authorization and token endpoints of the mail service "
            "before signing in.");
    if (!secureEndpoint(authorizeUrl) || !secureEndpoint(tokenUrl))
        return QStringLiteral("The authorization and token endpoints must be https addresses.");
    if (clientId.isEmpty()) {
        const OAuthProvider* preset = OAuthProvider::preset(provider);
        return preset ? preset->missingClientIdText()
                      : QStringLiteral("Type the OAuth 2.0 client ID before signing in.");
    }
    return QString();
}
