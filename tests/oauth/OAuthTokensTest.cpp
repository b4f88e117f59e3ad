/*
 * Tests OAuthTokens::fetch after a real sign-in. The fixture first signs in through TestBrowser
 * and OAuthServer, then calls fetch with fresh set to false or true. The returned token or error
 * is checked against the server's tokens in force, its log and the refresh token in the fake
 * store. Server arguments such as --lifetime, and the control calls expire and revoke, set up each
 * case.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "FakeSecretStore.h"
#include "OAuthServer.h"
#include "TestBrowser.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokens.h"

namespace {

// The same key the sign-in tests expect: the account's user and the test server's host.
const QString kKey = QStringLiteral("OAuthRefreshToken ann 127.0.0.1");

class OAuthTokensTest : public ::testing::Test {
  protected:
    bool signIn(OAuthServer& server) {
        OAuthSignIn signIn(tokens);
        QSignalSpy finished(&signIn, &OAuthSignIn::finished);
        signIn.start(server.account());
        // True only when finished arrives within 20 seconds and reports success.
        return finished.wait(20000) && finished.first().at(0).toBool();
    }
    // Turns the callback into a (token, error) pair. If the callback never comes within 20
    // seconds, the result stays a pair of empty strings.
    std::pair<QString, QString> fetch(OAuthServer& server, bool fresh) {
        std::pair<QString, QString> result;
        bool done = false;
        tokens.fetch(server.account(), fresh, [&](const QString& token, const QString& error) {
            result = {token, error};
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 20000));
        return result;
    }

    FakeSecretStore store;
    OAuthTokens tokens{&store};
    TestBrowser browser;
};

}  // namespace

TEST_F(OAuthTokensTest, aTokenNearItsEndIsRefreshedAndTheNewRefreshTokenKept) {
    // Thirty seconds: within the minute's margin, so every use refreshes first.
    OAuthServer server({"--lifetime", "30"});
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(signIn(server));
    const QString firstRefresh = store.secrets.value(kKey);
    // value(0) gives an empty string if the server lists no token.
    const QString first = server.tokensInForce().value(0);

    const auto [token, error] = fetch(server, false);
    EXPECT_EQ(error, "");
    EXPECT_NE(token, first);
    EXPECT_TRUE(server.tokensInForce().contains(token));
    // mid(1) skips the AUTHORIZE entry, leaving exactly one code exchange followed by one refresh.
    EXPECT_EQ(server.log().mid(1),
              (QStringList{"TOKEN authorization_code ok", "TOKEN refresh_token ok"}));
    // The refresh answer brought a new refresh token, and it replaced the stored one.
    EXPECT_NE(store.secrets.value(kKey), firstRefresh);
    EXPECT_FALSE(store.secrets.value(kKey).isEmpty());
}

TEST_F(OAuthTokensTest, aFreshTokenIsFetchedOnAskingEvenBeforeTheOldOneEnds) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(signIn(server));
    // The server ends its token early. fetch with fresh set to true then obtains a new one, which
    // becomes the only token in force.
    ASSERT_TRUE(server.control("expire"));
    const auto [token, error] = fetch(server, true);
    EXPECT_EQ(error, "");
    EXPECT_EQ(server.tokensInForce(), QStringList{token});
}

TEST_F(OAuthTokensTest, aRevokedSignInAsksOnceToSignInAgainAndForgetsTheToken) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    ASSERT_TRUE(signIn(server));
    // After the revoke, the refresh is answered with invalid_grant. The stored refresh token is
    // then removed and the user is told to sign in again.
    ASSERT_TRUE(server.control("revoke"));
    const auto [token, error] = fetch(server, true);
    EXPECT_EQ(token, "");
    EXPECT_EQ(error,
              "The OAuth 2.0 sign-in of ann has expired or was withdrawn: sign in again with "
              "\"Sign in…\" in the account editor. The message stays in the Outbox.");
    EXPECT_FALSE(store.secrets.contains(kKey));
    EXPECT_EQ(server.log().last(), "TOKEN refresh_token invalid_grant");

    // Without a token, nothing is asked of the server again.
    const auto [again, stillError] = fetch(server, true);
    EXPECT_EQ(stillError,
              "ann is not signed in: sign in with \"Sign in…\" in the account editor. The message "
              "stays in the Outbox.");
    EXPECT_EQ(server.log().last(), "TOKEN refresh_token invalid_grant");
}

TEST_F(OAuthTokensTest, withoutASecretStoreTheSignInSaysItCannotBeKept) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    // With no store available, the sign-in cannot keep its refresh token, so it reports failure.
    store.available = false;
    OAuthSignIn signIn(tokens);
    QSignalSpy finished(&signIn, &OAuthSignIn::finished);
    signIn.start(server.account());
    ASSERT_TRUE(finished.wait(20000));
    EXPECT_FALSE(finished.first().at(0).toBool());
    EXPECT_EQ(finished.first().at(1).toString(),
              "No password store is available on this computer, so the OAuth 2.0 sign-in cannot "
              "be kept: messages can be sent until Shotwire ends.");
}
