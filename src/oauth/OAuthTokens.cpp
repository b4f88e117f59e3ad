/*
 * Hands out OAuth 2.0 access tokens per account, keyed by the account's secret key. fetch checks
 * the account's fields, then the in-memory cache, then reads the refresh token from the secret
 * store and posts a refresh through TokenRequest. refreshed and keep turn the reply into a cached
 * access token and, when the server sends one, a new stored refresh token. Early answers are
 * deferred through the event loop, so they reach done the same way network ones do.
 */
#include "oauth/OAuthTokens.h"

#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrlQuery>

#include "oauth/TokenReply.h"
#include "oauth/TokenRequest.h"

namespace {

// A token this close to its end is refreshed first: the message may take a while to go out.
constexpr qint64 kMarginSeconds = 60;

// Queues done for the event loop, so fetch never calls back before it returns; the call is tied to
// context and is dropped if that object is gone first.
void later(QObject* context, const OAuthTokens::Done& done, const QString& token,
           const QString& error) {
    QTimer::singleShot(0, context, [done, token, error] { done(token, error); });
}

}  // namespace

OAuthTokens::OAuthTokens(SecretStore* store, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_network(new QNetworkAccessManager(this)),
      m_requests(new TokenRequest(*m_network, this)) {}

OAuthTokens::~OAuthTokens() = default;

QString OAuthTokens::signInAgainText(const OAuthAccount& account) {
    return QStringLiteral(
               "The OAuth 2.0 sign-in of %1 has expired or was withdrawn: sign in again with "
               "\"Sign in…\" in the account editor. The message stays in the Outbox.")
        .arg(account.user);
}

void OAuthTokens::fetch(const OAuthAccount& account, bool fresh, Done done) {
    const QString missing = account.missingText();
    if (!missing.isEmpty()) {
        later(this, done, QString(), missing);
        return;
    }
    // Example: with a 60-second margin, a cached token with 90 seconds left is handed out and one
    // with 45 seconds left is refreshed; fresh skips the cache even with an hour left.
    const auto cached = m_cache.constFind(account.secretKey());
    if (!fresh && cached != m_cache.constEnd() &&
        QDateTime::currentDateTimeUtc().secsTo(cached->expiresAt) > kMarginSeconds) {
        later(this, done, cached->token, QString());
        return;
    }
    QString refreshToken;
    // A null store counts as Unavailable, so the caller gets the store failure text rather than a
    // not-signed-in one.
    const SecretStore::Result read = m_store ? m_store->read(account.secretKey(), refreshToken)
                                             : SecretStore::Result::Unavailable;
    if (read == SecretStore::Result::NotFound) {
        later(this, done, QString(),
              QStringLiteral("%1 is not signed in: sign in with \"Sign in…\" in the account "
                             "editor. The message stays in the Outbox.")
                  .arg(account.user));
        return;
    }
    if (read != SecretStore::Result::Ok) {
        later(this, done, QString(), storeFailureText(read));
        return;
    }
    refresh(account, refreshToken, std::move(done));
}

void OAuthTokens::refresh(const OAuthAccount& account, const QString& refreshToken, Done done) {
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    form.addQueryItem(QStringLiteral("refresh_token"), refreshToken);
    form.addQueryItem(QStringLiteral("client_id"), account.clientId);
    if (!account.clientSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), account.clientSecret);
    m_requests->post(QUrl(account.tokenUrl), form,
                     [this, account, done = std::move(done)](const TokenReply& reply) {
                         refreshed(account, reply, done);
                     });
}

void OAuthTokens::refreshed(const OAuthAccount& account, const TokenReply& reply,
                            const Done& done) {
    if (!reply.ok) {
        // Any failed refresh drops the cached token, so a later fetch cannot hand out one the
        // server no longer takes.
        m_cache.remove(account.secretKey());
        // Deleting the stored refresh token makes the next fetch report not signed in instead of
        // retrying a refused grant.
        if (reply.error == QLatin1String("invalid_grant")) {
            // Revoked or expired for good: only a new sign-in helps.
            if (m_store)
                m_store->remove(account.secretKey());
            done(QString(), signInAgainText(account));
            return;
        }
        done(QString(), reply.errorText + QStringLiteral(" The message stays in the Outbox."));
        return;
    }
    const QString problem = keep(account, reply);
    // done may get both a token and an error: the token works for this run even when the new
    // refresh token could not be stored.
    done(reply.accessToken, problem);
}

QString OAuthTokens::keep(const OAuthAccount& account, const TokenReply& reply) {
    // The cache is filled before the store write, so a failed write still leaves a usable token; a
    // reply without a refresh token leaves the stored one in place.
    m_cache.insert(account.secretKey(), {reply.accessToken, reply.expiresAt});
    if (reply.refreshToken.isEmpty())
        return QString();
    const SecretStore::Result written =
        m_store ? m_store->write(account.secretKey(), reply.refreshToken)
                : SecretStore::Result::Unavailable;
    return written == SecretStore::Result::Ok ? QString() : storeFailureText(written);
}

QString OAuthTokens::storeFailureText(SecretStore::Result result) const {
    if (result == SecretStore::Result::Unavailable)
        return QStringLiteral(
            "No password store is available on this computer, so the OAuth 2.0 sign-in cannot "
            "be kept: messages can be sent until Shotwire ends.");
    return QStringLiteral(
        "The desktop's password store did not answer as expected, so the "
        "OAuth 2.0 sign-in could not be read or kept.");
}
