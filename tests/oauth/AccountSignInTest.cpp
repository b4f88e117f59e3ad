/*
 * Runs AccountSignIn against a local OAuth server for a configured account, once granting and once
 * denying the sign-in. Each run checks the result of the finished signal, the single prompt the
 * user is shown and its kind, and whether a token reached the secret store.
 */
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "FakeSecretStore.h"
#include "OAuthServer.h"
#include "TestBrowser.h"
#include "common/ScriptedPrompts.h"
#include "oauth/AccountSignIn.h"
#include "oauth/OAuthTokens.h"
#include "settings/MailAccounts.h"

namespace {

// Builds an OAuth2 SMTP account on the loopback address whose user, endpoints, client ID and scope
// all come from the test server.
EmailAccountType accountAt(const OAuthServer& server) {
    const OAuthAccount signIn = server.account();
    EmailAccountType account;
    account.SMTPServer = "127.0.0.1";
    account.SMTPUser = signIn.user;
    account.SMTPAuthenticate = true;
    account.SignIn = SmtpSignIn::OAuth2;
    account.OAuthProvider = "Custom";
    account.OAuthAuthorizeURL = signIn.authorizeUrl;
    account.OAuthTokenURL = signIn.tokenUrl;
    account.OAuthClientID = signIn.clientId;
    account.OAuthScope = signIn.scope;
    return account;
}

}  // namespace

TEST(AccountSignIn, theEditorsAccountSignsInAndTheUserIsToldHowItWent) {
    const struct {
        QStringList arguments;
        bool success;
        QString told;
        Prompts::Kind kind;
    } cases[] = {
        {{}, true, "Signed in as ann.", Prompts::Kind::Information},
        {{"--deny"},
         false,
         "The mail service did not grant the sign-in: access_denied.",
         Prompts::Kind::Error},
    };
    for (const auto& c : cases) {
        // --deny makes the server refuse the sign-in, which reaches the user as access_denied.
        OAuthServer server(c.arguments);
        ASSERT_TRUE(server.started());
        ScriptedPrompts prompts;
        // The prompt is answered with Ok ahead of time so the sign-in is not left waiting on it.
        prompts.answer(Prompts::Button::Ok);
        FakeSecretStore store;
        OAuthTokens tokens(&store);
        TestBrowser browser;
        MailAccounts accounts;
        accounts.setAccounts({"Work"}, {accountAt(server)}, 0);
        AccountSignIn signIn(accounts, tokens, prompts);
        QSignalSpy finished(&signIn, &AccountSignIn::finished);

        signIn.signIn();
        ASSERT_TRUE(finished.wait(20000));
        EXPECT_EQ(finished.first().at(0).toBool(), c.success);
        ASSERT_EQ(prompts.askedTexts(), QStringList{c.told});
        EXPECT_EQ(prompts.asked().front().message.kind, c.kind);
        // Only a granted sign-in leaves a secret in the store: one on success, none on denial.
        EXPECT_EQ(store.secrets.size(), c.success ? 1 : 0);
    }
}
