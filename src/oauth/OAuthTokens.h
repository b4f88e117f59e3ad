#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <functional>

#include "oauth/OAuthAccount.h"
#include "settings/SecretStore.h"

class QNetworkAccessManager;
class TokenRequest;
struct TokenReply;

// The access tokens of the accounts signed in by OAuth 2.0. A token lives in memory only and
// is refreshed a minute before it expires; the refresh token lives in the secret store, never
// in a file, and is replaced whenever the service hands out a new one.
class OAuthTokens : public QObject {
    Q_OBJECT
  public:
    using Done = std::function<void(const QString& accessToken, const QString& error)>;

    // The store is not owned; null means there is none.
    explicit OAuthTokens(SecretStore* store, QObject* parent = nullptr);
    ~OAuthTokens() override;

    // A token the server will take for a while yet; `fresh` asks for a new one even so (after
    // the server refused the last). done is called once, from the event loop.
    void fetch(const OAuthAccount& account, bool fresh, Done done);

    // What a sign-in got: the access token for this run, the refresh token to keep.
    // Empty when kept; otherwise why not.
    QString keep(const OAuthAccount& account, const TokenReply& reply);

    QNetworkAccessManager& network() { return *m_network; }
    TokenRequest& requests() { return *m_requests; }

    static QString signInAgainText(const OAuthAccount& account);

  private:
    struct Cached {
        QString token;
        QDateTime expiresAt;
    };
    void refresh(const OAuthAccount& account, const QString& refreshToken, Done done);
    void refreshed(const OAuthAccount& account, const TokenReply& reply, const Done& done);
    QString storeFailureText(SecretStore::Result result) const;

    SecretStore* m_store;
    QNetworkAccessManager* m_network;
    TokenRequest* m_requests;
    QHash<QString, Cached> m_cache;  // by the account's secret key
};
