#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrlQuery>

#include "oauth/OAuthAccount.h"

class LoopbackReceiver;
class OAuthTokens;
struct TokenReply;

// One desktop sign-in (RFC 8252): the authorization request with PKCE (S256) and a `state`
// opens in the browser, the redirect comes back to a port of 127.0.0.1, the code is exchanged
// for tokens. Nothing is kept unless every step checks out; a user who never finishes in the
// browser ends the sign-in after kWaitMs.
class OAuthSignIn : public QObject {
    Q_OBJECT
  public:
    static constexpr int kWaitMs = 5 * 60 * 1000;

    explicit OAuthSignIn(OAuthTokens& tokens, QObject* parent = nullptr);
    ~OAuthSignIn() override;

    // Ends with finished(), from the event loop, once per start.
    void start(const OAuthAccount& account);
    void cancel();
    bool running() const { return m_receiver != nullptr; }
    // Shorter waits for tests.
    void setWait(int milliseconds) { m_wait.setInterval(milliseconds); }

  signals:
    // text: the confirmation, or what went wrong and what to do.
    void finished(bool success, const QString& text);

  private:
    QUrl authorizeUrl(const QString& redirectUri) const;
    void onRedirect(const QUrlQuery& query);
    void onToken(const TokenReply& reply);
    void fail(const QString& text);
    void end(bool success, const QString& text);

    OAuthTokens& m_tokens;
    OAuthAccount m_account;
    LoopbackReceiver* m_receiver = nullptr;
    QString m_redirectUri;
    QByteArray m_verifier;
    QByteArray m_state;
    QTimer m_wait;
    quint64 m_serial = 0;
};
