/*
 * Maps provider names to the OAuthProvider presets for the account editor: listing them, copying a
 * preset's server and endpoint settings into an account, and saying what the account still lacks
 * for an OAuth 2.0 sign-in.
 */
#include "settings/AccountPresets.h"

#include "settings/OAuthProvider.h"

QStringList AccountPresets::names() {
    QStringList names;
    for (const OAuthProvider& provider : OAuthProvider::presets())
        names << provider.name;
    return names << OAuthProvider::kCustom;
}

void AccountPresets::apply(EmailAccountType& account, const QString& provider) {
    account.OAuthProvider = provider;
    const OAuthProvider* preset = OAuthProvider::preset(provider);
    // An unknown name, including Custom, only records the name; the sign-in method and client ID
    // are never changed here.
    if (preset == nullptr)
        return;
    account.SMTPServer = preset->smtpServer;
    account.SMTPPort = preset->smtpPort;
    account.Security = preset->security;
    account.SMTPAuthenticate = true;
    account.OAuthAuthorizeURL = preset->authorizeUrl;
    account.OAuthTokenURL = preset->tokenUrl;
    account.OAuthScope = preset->scope;
}

bool AccountPresets::typedIn(const QString& provider) {
    return OAuthProvider::preset(provider) == nullptr;
}

QString AccountPresets::notice(const EmailAccountType& account) {
    // Only an OAuth 2.0 account with a blank client ID, whitespace counting as blank, gets a
    // notice.
    if (account.SignIn != SmtpSignIn::OAuth2 || !account.OAuthClientID.trimmed().isEmpty())
        return QString();
    const OAuthProvider* preset = OAuthProvider::preset(account.OAuthProvider);
    return preset ? preset->missingClientIdText()
                  : QStringLiteral(
                        "Type the client ID the mail service registered for "
                        "Shotwire, with its endpoints and scope.");
}
