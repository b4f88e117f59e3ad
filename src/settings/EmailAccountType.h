#pragma once

#include <QString>
#include <QStringList>

#include "util/SmtpSecurity.h"
#include "util/SmtpSignIn.h"

// The texts the account editor offers, in the order of the enum.
QStringList SmtpSecurityTexts();
QStringList SmtpSignInTexts();

// One sender account. The account's name lives in the account list, not here.
struct EmailAccountType {
    static constexpr int kDefaultPort = 25;

    QString SMTPServer;
    QString FromName;
    QString FromEmail;
    QString SMTPUser;
    QString SMTPPassword;  // plain text, in memory only
    QString Signature;     // lines separated by CR LF
    bool SMTPAuthenticate = false;
    bool SMTPSavePassword = false;
    int SMTPPort = kDefaultPort;
    SmtpSecurity Security = SmtpSecurity::StartTlsWhenOffered;
    // OAuth 2.0 sign-in: the provider preset's name ("Custom" for one typed in), its
    // endpoints, the client ID (empty: the one built in for the preset) and the scope. The
    // refresh token is kept in the secret store, never here.
    SmtpSignIn SignIn = SmtpSignIn::Password;
    QString OAuthProvider;
    QString OAuthAuthorizeURL;
    QString OAuthTokenURL;
    QString OAuthClientID;
    QString OAuthScope;

    // The sender text of the From header: name, " <", address, ">".
    QString fromText() const {
        return FromName + QStringLiteral(" <") + FromEmail + QLatin1Char('>');
    }

    bool operator==(const EmailAccountType&) const = default;
};
