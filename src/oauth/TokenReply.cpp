/*
 * Turns a token endpoint's HTTP status and JSON body into a TokenReply, with a message for the
 * user whenever it is not a success.
 */
#include "oauth/TokenReply.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// A token endpoint that says nothing of the lifetime: an hour, the services' usual one.
constexpr qint64 kDefaultLifetimeSeconds = 3600;
constexpr qint64 kLongestLifetimeSeconds = 24 * 3600;
constexpr int kShownChars = 200;

}  // namespace

TokenReply TokenReply::parse(int status, const QByteArray& body, const QString& host,
                             const QDateTime& now) {
    TokenReply reply;
    QJsonParseError parseError;
    const QJsonObject json = QJsonDocument::fromJson(body, &parseError).object();
    // A JSON array or an empty object also lands here, since object() of either is empty.
    if (parseError.error != QJsonParseError::NoError || json.isEmpty()) {
        reply.errorText = QStringLiteral(
                              "The sign-in server %1 sent an answer that is not a "
                              "token (HTTP status %2).")
                              .arg(host)
                              .arg(status);
        return reply;
    }
    // Short codes such as invalid_grant pass the 200-character cut whole, so callers can still
    // compare them.
    reply.error = json.value(QStringLiteral("error")).toString().left(kShownChars);
    reply.accessToken = json.value(QStringLiteral("access_token")).toString();
    if (status == 200 && reply.error.isEmpty() && !reply.accessToken.isEmpty()) {
        reply.ok = true;
        reply.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
        qint64 lifetime =
            json.value(QStringLiteral("expires_in")).toInteger(kDefaultLifetimeSeconds);
        // Example: expires_in 3599 gives now plus 3599 seconds; 0, a negative value, 100000 (over
        // the 24-hour cap) or a value that is not a JSON integer gives one hour.
        if (lifetime <= 0 || lifetime > kLongestLifetimeSeconds)
            lifetime = kDefaultLifetimeSeconds;
        reply.expiresAt = now.toUTC().addSecs(lifetime);
        return reply;
    }
    // A refusal never carries a token, even if the body held one.
    reply.accessToken.clear();
    const QString description =
        json.value(QStringLiteral("error_description")).toString().left(kShownChars);
    // Example: invalid_grant with a description gives "refused: invalid_grant (description)."; a
    // 401 with no error code gives "refused: HTTP status 401.".
    reply.errorText =
        QStringLiteral("The sign-in server %1 refused: %2%3.")
            .arg(host,
                 reply.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(status) : reply.error,
                 description.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(description));
    return reply;
}
