#include "oauth/OAuthAccount.h"

#include <QUrl>

#include "settings/OAuthProvider.h"
#include "settings/EmailAccountType.h"

namespace {

QString either(const QString& own, const QString& preset) {
    return own.trimmed().isEmpty() ? preset : own.trimmed();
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
    if (clientId.isEmpty()) {
        const OAuthProvider* preset = OAuthProvider::preset(provider);
        return preset ? preset->missingClientIdText()
                      : QStringLiteral("Type the OAuth 2.0 client ID before signing in.");
    }
    return QString();
}
