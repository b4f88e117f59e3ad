#pragma once

#include <QString>
#include <QtGlobal>

#include "util/SmtpSecurity.h"
#include "util/SmtpSignIn.h"

// Where and as whom to send: plain values the caller reads from the selected account.
struct SmtpServer {
    QString host;
    quint16 port = 25;
    SmtpSecurity security = SmtpSecurity::StartTlsWhenOffered;
    QString user;
    QString password;
    bool authenticate = false;
    SmtpSignIn signIn = SmtpSignIn::Password;
    QString accessToken;  // OAuth 2.0: the bearer token the server is shown instead of a password

    // The setting's text to the mode; an unknown text gives the safe default.
    static SmtpSecurity securityFromText(const QString& text);
    static QString securityText(SmtpSecurity security);
};
