/*
 * Tests the interactive sign-in. Each test builds an OAuthSignIn over the fixture's OAuthTokens,
 * starts it with an account and waits for its finished(success, text) signal. The fixture's
 * TestBrowser, installed as the desktop browser, plays the user against an OAuthServer. The checks
 * cover the outcome text, the query of the authorization request, the server's log, the fake
 * secret store and the tokens the server holds in force. Two tests use hand-made accounts with no
 * server, to show that bad settings are refused before any browser opens.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <QUrlQuery>

#include "FakeSecretStore.h"
#include "OAuthServer.h"
#include "TestBrowser.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokens.h"

namespace {

// The two arguments of finished. A default value means failure with no text, which is what signIn
// returns when the signal never came.
struct Outcome {
    bool success = false;
    QString text;
};

class OAuthSignInTest : public ::testing::Test {
  protected:
    // Waits up to 20 seconds and expects exactly one emission. The isEmpty check keeps first()
    // from being called on an empty spy.
    Outcome signIn(OAuthServer& server) {
        OAuthSignIn signIn(tokens);
        QSignalSpy finished(&signIn, &OAuthSignIn::finished);
        signIn.start(server.account());
        EXPECT_TRUE(finished.wait(20000));
        EXPECT_EQ(finished.size(), 1);
        if (finished.isEmpty())
            return {};
        return {finished.first().at(0).toBool(), finished.first().at(1).toString()};
    }

    // The order of these fields matters: tokens takes the address of store, which must already
    // exist. browser installs itself as the opener on construction and removes itself on
    // destruction.
    FakeSecretStore store;
    OAuthTokens tokens{&store};
    TestBrowser browser;
};

// The store key the tests expect for the refresh token. Its text holds the account's user and the
// host of the test server.
const QString kKey = QStringLiteral("OAuthRefreshToken ann 127.0.0.1");

}  // namespace

TEST_F(OAuthSignInTest, aSignInKeepsTheRefreshTokenInTheStoreAndItsAccessTokenIsUsed) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    const Outcome outcome = signIn(server);
    EXPECT_TRUE(outcome.success) << outcome.text.toStdString();
    EXPECT_EQ(outcome.text, "Signed in as ann.");
    EXPECT_EQ(browser.opened, 1);
    // The loopback page can arrive after finished, so the test waits for it instead of reading it
    // at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return browser.pageShown; }));
    EXPECT_EQ(browser.page.contains("You can close this page and return to Shotwire."), true);

    // The request a desktop client makes (RFC 8252): loopback redirect, S256, state.
    const QUrlQuery query(browser.authorizeUrl);
    EXPECT_TRUE(query.queryItemValue("redirect_uri").startsWith("http://127.0.0.1:"));
    EXPECT_EQ(query.queryItemValue("code_challenge_method"), "S256");
    // Base64url of a 32-byte SHA-256 digest without padding has 43 characters, since 256 bits
    // divided by 6 bits per character rounds up to 43.
    EXPECT_EQ(query.queryItemValue("code_challenge").size(), 43);
    EXPECT_GE(query.queryItemValue("state").size(), 32);
    // Exactly two entries show one authorization and one code exchange, with no refresh.
    EXPECT_EQ(server.log(), (QStringList{"AUTHORIZE ok scope=mail offline_access login_hint=ann",
                                         "TOKEN authorization_code ok"}));
    ASSERT_TRUE(store.secrets.contains(kKey));
    // A size of one shows that only the refresh token goes to the store.
    EXPECT_EQ(store.secrets.size(), 1);

    // The access token of the sign-in serves without another request.
    QString token;
    QString error;
    // With fresh set to false, a token already held may be returned. The callback gets the token
    // and an error text, and one of the two is expected to be filled.
    tokens.fetch(server.account(), false, [&](const QString& t, const QString& e) {
        token = t;
        error = e;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return !token.isEmpty() || !error.isEmpty(); }));
    EXPECT_EQ(error, "");
    // The token handed out is the only one the server holds in force, so it is the one the sign-in
    // received.
    EXPECT_EQ(server.tokensInForce(), QStringList{token});
    // The log stays at two entries, which shows the fetch made no request.
    EXPECT_EQ(server.log().size(), 2);
}

TEST_F(OAuthSignInTest, aSignInThatDoesNotCheckOutKeepsNothing) {
    const struct {
        const char* name;
        QStringList arguments;
        std::function<QUrl(const QUrl&)> tamper;
        QString expected;
    } cases[] = {
        {"wrong state",
         {"--wrong-state"},
         nullptr,
         "The answer that reached Shotwire did not come from this sign-in (its state does not "
         "match), so it was not used. Sign in again."},
        {"wrong verifier",
         {},
         // Another party's challenge in place of Shotwire's: the verifier cannot match it.
         [](const QUrl& url) {
             // The query is rebuilt so that only code_challenge changes. The server then checks
             // the verifier the sign-in sends against this challenge, and the check fails.
             QUrlQuery query(url);
             query.removeQueryItem("code_challenge");
             query.addQueryItem("code_challenge", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
             QUrl changed(url);
             changed.setQuery(query);
             return changed;
         },
         "The sign-in server 127.0.0.1 refused: invalid_grant (PKCE verification failed)."},
        {"denied",
         {"--deny"},
         nullptr,
         "The mail service did not grant the sign-in: access_denied."},
    };
    // Each case gets a new server with its own arguments, but store and browser are shared across
    // cases. browser.tamper is therefore set on every pass, to nullptr where a case has none, and
    // anything a case kept would also break the store checks of later cases.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OAuthServer server(c.arguments);
        ASSERT_TRUE(server.started());
        browser.tamper = c.tamper;
        const Outcome outcome = signIn(server);
        EXPECT_FALSE(outcome.success);
        EXPECT_EQ(outcome.text, c.expected);
        EXPECT_TRUE(store.secrets.isEmpty());
        // A failed sign-in must leave the server with no access token in force.
        EXPECT_EQ(server.tokensInForce(), QStringList());
    }
}

TEST_F(OAuthSignInTest, aUserWhoNeverFinishesEndsTheSignInAndTheLoopbackPortCloses) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    // While idle, the browser records the URL but never follows it, so no redirect ever reaches
    // the loopback listener.
    browser.idle = true;
    OAuthSignIn signIn(tokens);
    // A short wait makes the sign-in end long before the spy's 10 seconds run out.
    signIn.setWait(300);
    QSignalSpy finished(&signIn, &OAuthSignIn::finished);
    signIn.start(server.account());
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_TRUE(finished.first().at(1).toString().startsWith(
        "The sign-in was not finished in the browser within"));
    // The redirect that comes too late finds nobody listening.
    const QUrl redirect(QUrlQuery(browser.authorizeUrl).queryItemValue("redirect_uri"));
    QTcpSocket late;
    late.connectToHost(QHostAddress::LocalHost, quint16(redirect.port()));
    // A connection that fails within 2 seconds shows that the listener was closed when the sign-in
    // ended.
    EXPECT_FALSE(late.waitForConnected(2000));
    EXPECT_TRUE(store.secrets.isEmpty());
}

TEST_F(OAuthSignInTest, anEndpointInTheClearIsRefusedBeforeTheBrowserOpens) {
    OAuthAccount account;
    account.user = "ann";
    // Only the authorization endpoint is plain http, while the token endpoint is https: one
    // endpoint in the clear is enough to be refused.
    account.authorizeUrl = "http://login.example/authorize";
    account.tokenUrl = "https://login.example/token";
    account.clientId = "shotwire";
    OAuthSignIn signIn(tokens);
    QSignalSpy finished(&signIn, &OAuthSignIn::finished);
    signIn.start(account);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.first().at(1).toString(),
              "The authorization and token endpoints must be https addresses.");
    // No open at all shows that the check runs before the browser is asked.
    EXPECT_EQ(browser.opened, 0);
}

TEST_F(OAuthSignInTest, anAccountWithoutClientIdIsToldBeforeTheBrowserOpens) {
    // The account has a provider and https endpoints but no clientId. The refusal text names the
    // provider.
    OAuthAccount account;
    account.provider = "Gmail";
    account.user = "ann@gmail.com";
    account.authorizeUrl = "https://accounts.google.com/o/oauth2/v2/auth";
    account.tokenUrl = "https://oauth2.googleapis.com/token";
    OAuthSignIn signIn(tokens);
    QSignalSpy finished(&signIn, &OAuthSignIn::finished);
    signIn.start(account);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(finished.first().at(1).toString(),
              "This build of Shotwire has no OAuth 2.0 client ID for Gmail: type the client ID "
              "your organisation registered for it, or use an app password.");
    EXPECT_EQ(browser.opened, 0);
}
