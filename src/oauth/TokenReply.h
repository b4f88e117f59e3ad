#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// What a token endpoint answered (RFC 6749, sections 5.1 and 5.2).
struct TokenReply {
    bool ok = false;
    QString accessToken;
    QString refreshToken;  // empty when the endpoint kept the old one
    QDateTime expiresAt;   // UTC
    QString error;         // the endpoint's "error" code, such as "invalid_grant"
    QString errorText;     // what to tell the user when !ok

    // The endpoint's JSON; status is the HTTP status, host names the endpoint in messages.
    static TokenReply parse(int status, const QByteArray& body, const QString& host,
                            const QDateTime& now);
};
