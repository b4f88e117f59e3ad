#pragma once

#include <QList>
#include <QString>
#include <QUrlQuery>

#include "util/SmtpSecurity.h"

// A mail service's OAuth 2.0 endpoints and SMTP server, as the account editor's presets fill
// them in. The client ID is the one this build was given for it, possibly empty.
struct OAuthProvider {
    QString name;
    QString authorizeUrl;
    QString tokenUrl;
    QString scope;
    QString clientId;
    QString clientSecret;
    QString smtpServer;
    int smtpPort = 587;
    SmtpSecurity security = SmtpSecurity::StartTlsRequired;
    // Further parameters the service wants on the authorization request.
    QList<std::pair<QString, QString>> authorizeExtras;

    static const QString kCustom;

    // Gmail, Microsoft 365, Outlook.com, in the editor's order; Custom is not among them.
    static const QList<OAuthProvider>& presets();
    // The preset of that name, or nullptr (Custom, or a name no preset has).
    static const OAuthProvider* preset(const QString& name);
    // Empty when the build has a client ID for the preset; otherwise what the editor shows.
    QString missingClientIdText() const;
};
