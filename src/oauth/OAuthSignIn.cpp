/*
 * Runs one OAuth authorization-code sign-in with PKCE. start() checks the account, opens a
 * loopback receiver and sends the browser to the authorization page. The redirect is checked
 * against m_state, and its code is posted with the verifier to the token endpoint. The reply is
 * then kept through OAuthTokens. Every path ends in end(), which tears down the attempt through
 * cancel() and emits finished once. m_serial is what ties a token reply to the attempt that asked
 * for it.
 */
#include "oauth/OAuthSignIn.h"

#include <QUrl>

#include "oauth/BrowserOpener.h"
#include "oauth/LoopbackReceiver.h"
#include "oauth/OAuthTokens.h"
#include "oauth/Pkce.h"
#include "oauth/TokenReply.h"
#include "oauth/TokenRequest.h"

namespace {

constexpr int kShownChars = 200;

}  // namespace

OAuthSignIn::OAuthSignIn(OAuthTokens& tokens, QObject* parent) : QObject(parent), m_tokens(tokens) {
    m_wait.setSingleShot(true);
    m_wait.setInterval(kWaitMs);
    // The message gives the wait in minutes as a decimal. For example, an interval of 300000 ms
    // shows as 5.
    connect(&m_wait, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("The sign-in was not finished in the browser within %1 minutes: "
                            "nothing was kept. Sign in again when you are ready.")
                 .arg(m_wait.interval() / 60000.0));
    });
}

OAuthSignIn::~OAuthSignIn() = default;

void OAuthSignIn::start(const OAuthAccount& account) {
    // cancel() first drops any earlier attempt: its receiver is closed, and its serial no longer
    // matches, so its token reply is ignored.
    cancel();
    m_account = account;
    const QString missing = account.missingText();
    if (!missing.isEmpty()) {
        fail(missing);
        return;
    }
    // The receiver is a child of this object. cancel() closes it with deleteLater, so it outlives
    // any signal it is still delivering.
    m_receiver = new LoopbackReceiver(this);
    if (!m_receiver->listen()) {
        fail(m_receiver->errorText());
        return;
    }
    connect(m_receiver, &LoopbackReceiver::received, this, &OAuthSignIn::onRedirect);
    m_redirectUri = m_receiver->redirectUri();
    m_verifier = Pkce::newVerifier();
    m_state = Pkce::randomToken(24);
    const QUrl url = authorizeUrl(m_redirectUri);
    // The wait starts before the browser opens. If opening fails, fail() runs cancel(), which
    // stops the timer again.
    m_wait.start();
    if (!BrowserOpener::open(url))
        fail(QStringLiteral("Shotwire could not open the web browser for the sign-in."));
}

QUrl OAuthSignIn::authorizeUrl(const QString& redirectUri) const {
    QUrl url(m_account.authorizeUrl);
    QUrlQuery query(url);
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("client_id"), m_account.clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri);
    query.addQueryItem(QStringLiteral("scope"), m_account.scope);
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(m_state));
    query.addQueryItem(QStringLiteral("code_challenge"),
                       QString::fromLatin1(Pkce::challenge(m_verifier)));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    query.addQueryItem(QStringLiteral("login_hint"), m_account.user);
    for (const auto& [name, value] : m_account.authorizeExtras)
        query.addQueryItem(name, value);
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

void OAuthSignIn::onRedirect(const QUrlQuery& query) {
    const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
    // A redirect whose state differs from the random value sent in this attempt's URL is refused
    // before its code is looked at.
    if (state != QString::fromLatin1(m_state)) {
        fail(
            QStringLiteral("The answer that reached Shotwire did not come from this sign-in "
                           "(its state does not match), so it was not used. Sign in again."));
        return;
    }
    const QString error = query.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    const QString code = query.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (!error.isEmpty() || code.isEmpty()) {
        fail(QStringLiteral("The mail service did not grant the sign-in: %1.")
                 .arg(error.isEmpty() ? QStringLiteral("no code came back")
                                      : error.left(kShownChars)));
        return;
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    form.addQueryItem(QStringLiteral("code"), code);
    form.addQueryItem(QStringLiteral("redirect_uri"), m_redirectUri);
    form.addQueryItem(QStringLiteral("client_id"), m_account.clientId);
    form.addQueryItem(QStringLiteral("code_verifier"), QString::fromLatin1(m_verifier));
    if (!m_account.clientSecret.isEmpty())
        form.addQueryItem(QStringLiteral("client_secret"), m_account.clientSecret);
    // The serial is captured now and compared when the reply comes. After a cancel, failure or new
    // start() has bumped m_serial, the late reply is dropped.
    const quint64 serial = m_serial;
    m_tokens.requests().post(QUrl(m_account.tokenUrl), form,
                             [this, serial](const TokenReply& reply) {
                                 if (serial == m_serial)
                                     onToken(reply);
                             });
}

void OAuthSignIn::onToken(const TokenReply& reply) {
    if (!reply.ok) {
        fail(reply.errorText);
        return;
    }
    // A reply without a refresh token fails even though it is marked ok.
    if (reply.refreshToken.isEmpty()) {
        fail(QStringLiteral("The mail service signed %1 in but gave no refresh token, so the "
                            "sign-in would end within the hour. Check the scope (Microsoft "
                            "needs \"offline_access\") and sign in again.")
                 .arg(m_account.user));
        return;
    }
    // A non-empty text from keep() is shown as the reason the sign-in failed.
    const QString problem = m_tokens.keep(m_account, reply);
    if (!problem.isEmpty()) {
        end(false, problem);
        return;
    }
    end(true, QStringLiteral("Signed in as %1.").arg(m_account.user));
}

void OAuthSignIn::cancel() {
    ++m_serial;
    m_wait.stop();
    if (m_receiver) {
        m_receiver->close();
        m_receiver->deleteLater();
        m_receiver = nullptr;
    }
    // The verifier's bytes are overwritten before it is cleared, so the old verifier does not stay
    // in that buffer.
    m_verifier.fill('\0');
    m_verifier.clear();
}

void OAuthSignIn::fail(const QString& text) {
    end(false, text);
}

void OAuthSignIn::end(bool success, const QString& text) {
    cancel();
    // The queued call makes finished arrive only after the current call has returned, even when
    // start() fails at once. Because this object is the call's context, nothing is emitted if it
    // has been deleted by then.
    QMetaObject::invokeMethod(
        this, [this, success, text] { emit finished(success, text); }, Qt::QueuedConnection);
}
