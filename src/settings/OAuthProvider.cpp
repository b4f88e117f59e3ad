/*
 * Builds the fixed list of OAuth presets on first use and looks presets up by name. Client IDs and
 * the Google client secret come from build-time macros, so a build may carry empty ones;
 * missingClientIdText turns an empty client ID into the editor's hint.
 */
#include "settings/OAuthProvider.h"

const QString OAuthProvider::kCustom = QStringLiteral("Custom");

namespace {

QList<OAuthProvider> makePresets() {
    // Both Microsoft presets share this scope and one client ID; they differ in the tenant part of
    // their endpoints and in their SMTP server.
    const QString microsoftScope =
        QStringLiteral("https://outlook.office.com/SMTP.Send offline_access");
    // The values follow OAuthProvider's field order: name, authorize and token endpoints, scope,
    // client ID, client secret, SMTP server, port, security, extras.
    OAuthProvider gmail{QStringLiteral("Gmail"),
                        QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"),
                        QStringLiteral("https://oauth2.googleapis.com/token"),
                        QStringLiteral("https://mail.google.com/"),
                        QStringLiteral(SHOTWIRE_OAUTH_GOOGLE_CLIENT_ID),
                        QStringLiteral(SHOTWIRE_OAUTH_GOOGLE_CLIENT_SECRET),
                        QStringLiteral("smtp.gmail.com"),
                        587,
                        SmtpSecurity::StartTlsRequired,
                        // Google gives a refresh token only when asked for offline access.
                        {{QStringLiteral("access_type"), QStringLiteral("offline")},
                         {QStringLiteral("prompt"), QStringLiteral("consent")}}};
    // The Microsoft presets carry an empty client secret.
    OAuthProvider work{
        QStringLiteral("Microsoft 365"),
        QStringLiteral("https://login.microsoftonline.com/organizations/oauth2/v2.0/authorize"),
        QStringLiteral("https://login.microsoftonline.com/organizations/oauth2/v2.0/token"),
        microsoftScope,
        QStringLiteral(SHOTWIRE_OAUTH_MICROSOFT_CLIENT_ID),
        QString(),
        QStringLiteral("smtp.office365.com"),
        587,
        SmtpSecurity::StartTlsRequired,
        {}};
    OAuthProvider personal{
        QStringLiteral("Outlook.com"),
        QStringLiteral("https://login.microsoftonline.com/consumers/oauth2/v2.0/authorize"),
        QStringLiteral("https://login.microsoftonline.com/consumers/oauth2/v2.0/token"),
        microsoftScope,
        QStringLiteral(SHOTWIRE_OAUTH_MICROSOFT_CLIENT_ID),
        QString(),
        QStringLiteral("smtp-mail.outlook.com"),
        587,
        SmtpSecurity::StartTlsRequired,
        {}};
    return {gmail, work, personal};
}

}  // namespace

const QList<OAuthProvider>& OAuthProvider::presets() {
    // A function-local static is built once, with thread-safe initialization since C++11, and
    // lives until the program ends, so the pointers preset returns stay valid.
    static const QList<OAuthProvider> all = makePresets();
    return all;
}

const OAuthProvider* OAuthProvider::preset(const QString& name) {
    for (const OAuthProvider& provider : presets()) {
        // Names compare exactly and case-sensitively: "gmail" finds no preset.
        if (provider.name == name)
            return &provider;
    }
    return nullptr;
}

QString OAuthProvider::missingClientIdText() const {
    if (!clientId.isEmpty())
        return QString();
    return QStringLiteral(
               "This build of Shotwire has no OAuth 2.0 client ID for %1: type the client ID "
               "your organisation registered for it, or use an app password.")
        .arg(name);
}
