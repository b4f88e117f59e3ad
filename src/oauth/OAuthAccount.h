#pragma once

#include <QList>
#include <QString>

struct EmailAccountType;

// What signing one mail account in takes: its preset's values where the account leaves them
// empty, its own where it names them.
struct OAuthAccount {
    QString provider;
    QString user;
    QString authorizeUrl;
    QString tokenUrl;
    QString clientId;
    QString clientSecret;
    QString scope;
    QList<std::pair<QString, QString>> authorizeExtras;

    static OAuthAccount of(const EmailAccountType& account);
    // The secret store's key of the account's refresh token: the user at the token endpoint,
    // so renaming or reordering accounts keeps it.
    QString secretKey() const;
    // Empty when the account can sign in; otherwise what is missing, in the user's words.
    QString missingText() const;
};
