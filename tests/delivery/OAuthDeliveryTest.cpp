/*
 * Sends queued mail from an account that signs in by OAuth 2.0 at a test authorization server and
 * checks what each side logs. start() brings up that server and an aiosmtpd instance that accepts
 * the bearer tokens listed in the server's file, replaces the account with an OAuth one, and
 * builds an OutboxDelivery that reads tokens from the OAuthTokens store over a fake secret store.
 * signIn() runs the interactive sign-in and must come before a send that expects to succeed. The
 * tests cover a plain send, a refresh after expiry, and three refusals that leave the row queued
 * with a specific message.
 */
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <iostream>

#include "DeliveryFixture.h"
#include "FakeSecretStore.h"
#include "OAuthServer.h"
#include "PythonServer.h"
#include "TestBrowser.h"
#include "delivery/OutboxDelivery.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokens.h"

namespace {

// Expected text when every bearer token the client offers is refused with 535: the SMTP answer,
// then advice to sign in again, then a note that the refusal is permanent.
const QString kTokenRefused = QStringLiteral(
    "The mail server refused the login: \"535 5.7.3 Authentication unsuccessful\". The service "
    "did not accept the OAuth 2.0 sign-in: sign in again with \"Sign in…\" in the account "
    "editor. The refusal is permanent: sending again will not help until this is changed.");

// An account that signs in by OAuth 2.0 at the test authorization server and sends through
// aiosmtpd, which takes the access tokens the authorization server has in force.
class OAuthDeliveryTest : public DeliveryFixture {
  protected:
    void start(const QStringList& oauthArguments = {}, bool smtpTakesTokens = true) {
        // Calling start again replaces both servers and the delivery object, which the refusal
        // cases rely on between iterations.
        oauth = std::make_unique<OAuthServer>(oauthArguments);
        ASSERT_TRUE(oauth->started());
        // Without the authorization server's file, the SMTP server takes no token at all.
        const QString bearers = smtpTakesTokens ? oauth->bearerFile() : files.file("none");
        // Creates the empty file, so the SMTP server started with it finds no tokens to accept.
        QFile(files.file("none")).open(QIODevice::WriteOnly);
        smtp = std::make_unique<PythonServer>(
            "aiosmtpd_server.py", QStringList{"--auth-in-clear", "--bearer-file", bearers,
                                              "--mechanisms", "LOGIN,XOAUTH2"});
        ASSERT_TRUE(smtp->started());
        useServer(smtp->port(), true);
        // Begins from the account useServer just installed, keeping its host, port, login and
        // sender, and swaps the password for the OAuth settings below.
        EmailAccountType account = settings.accounts().editorFields();
        const OAuthAccount signIn = oauth->account();
        account.SMTPPassword.clear();
        account.SignIn = SmtpSignIn::OAuth2;
        account.OAuthProvider = signIn.provider;
        account.OAuthAuthorizeURL = signIn.authorizeUrl;
        account.OAuthTokenURL = signIn.tokenUrl;
        account.OAuthClientID = signIn.clientId;
        account.OAuthScope = signIn.scope;
        settings.accounts().setAccounts({QStringLiteral("Work")}, {account}, 0);
        delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
        // Without setTokens the delivery has no token store to read the sign-in's tokens from.
        delivery->setTokens(&tokens);
        record(*delivery);
    }

    bool signIn() {
        OAuthSignIn signIn(tokens);
        QSignalSpy finished(&signIn, &OAuthSignIn::finished);
        signIn.start(OAuthAccount::of(settings.accounts().editorFields()));
        // Succeeds only if finished arrives within 20 seconds and its first argument is true.
        return finished.wait(20000) && finished.first().at(0).toBool();
    }

    int outboxRows() { return cli("SELECT count(*) FROM Outbox").toInt(); }

    FakeSecretStore secrets;
    OAuthTokens tokens{&secrets};
    TestBrowser browser;
    std::unique_ptr<OAuthServer> oauth;
    std::unique_ptr<PythonServer> smtp;
    std::unique_ptr<OutboxDelivery> delivery;
};

}  // namespace

TEST_F(OAuthDeliveryTest, AQueuedMessageGoesOutSignedInByToken) {
    start();
    const qint64 id = queue("by token", {pattern(2000, 1)});
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(signIn());
    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));
    // Waits for the server's own log line, since the server may record the login after the client
    // has already gone idle.
    ASSERT_TRUE(smtp->waitForLogLine("AUTH XOAUTH2 ann ok tls=False"));
    // Prints the elapsed time from the start of sign-in to the end of delivery; nothing is
    // asserted on it.
    std::cout << "[ figure ] sign-in to delivered message: " << clock.elapsed() << " ms\n";

    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(outboxRows(), 0);
    EXPECT_EQ(cli("SELECT Subject FROM Sent"), "by token");
    const QStringList log = smtp->log();
    ASSERT_EQ(log.size(), 2) << log.join(" | ").toStdString();
    EXPECT_TRUE(log[1].startsWith("MESSAGE 1 from=ann@example.com to=bob@example.org"));
    // The sign-in's own access token served: no refresh yet.
    EXPECT_EQ(oauth->log().mid(1), QStringList{"TOKEN authorization_code ok"});
}

TEST_F(OAuthDeliveryTest, AnExpiredAccessTokenIsRefreshedAndTheMessageSentOnce) {
    start();
    const qint64 id = queue("after expiry");
    ASSERT_TRUE(signIn());
    // The access token is expired after sign-in, so the first AUTH attempt must fail.
    ASSERT_TRUE(oauth->control("expire"));
    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(outboxRows(), 0);
    // One refused XOAUTH2 attempt, then a successful one after the refresh; a single message file
    // shows the message went out once.
    EXPECT_EQ(smtp->log().mid(0, 2), (QStringList{"AUTH XOAUTH2 refused tls=False answer=b''",
                                                  "AUTH XOAUTH2 ann ok tls=False"}));
    EXPECT_EQ(smtp->messageFiles().size(), 1);
    // The authorization server's entries after the first one: the code exchange, the expiry, then
    // one refresh.
    EXPECT_EQ(oauth->log().mid(1), (QStringList{"TOKEN authorization_code ok", "CONTROL expire",
                                                "TOKEN refresh_token ok"}));
}

TEST_F(OAuthDeliveryTest, ARefusalThatNoTokenEndsKeepsTheRowQueuedWithItsWords) {
    const struct {
        const char* name;
        bool smtpTakesTokens;
        const char* control;  // done to the authorization server after the sign-in
        bool signIn;
        QString expected;
        // Counts of AUTH XOAUTH2 attempts: 1 when the token was revoked, 0 when no sign-in exists,
        // 2 when the server refuses every bearer.
        int refusals;  // AUTH attempts the SMTP server saw
    } cases[] = {
        {"revoked", true, "revoke", true,
         "The OAuth 2.0 sign-in of ann has expired or was withdrawn: sign in again with \"Sign "
         "in…\" in the account editor. The message stays in the Outbox.",
         1},
        {"never signed in", true, nullptr, false,
         "ann is not signed in: sign in with \"Sign in…\" in the account editor. The message "
         "stays in the Outbox.",
         0},
        {"535 on every bearer", false, nullptr, true, kTokenRefused, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the stored secrets and prompts keeps a previous case's tokens and answers out
        // of this one.
        secrets.secrets.clear();
        prompts.clear();
        start({}, c.smtpTakesTokens);
        const qint64 id = queue(c.name);
        prompts.answer(Prompts::Button::Ok);
        if (c.signIn) {
            ASSERT_TRUE(signIn());
        }
        if (c.control) {
            ASSERT_TRUE(oauth->control(c.control));
        }
        delivery->sendCurrent(id);
        ASSERT_TRUE(waitIdle(*delivery));

        ASSERT_EQ(prompts.askedTexts().size(), 1);
        EXPECT_EQ(prompts.askedTexts().first(), c.expected);
        EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Outbox WHERE ID = %1").arg(id)), "1");
        // Neither the Outbox row nor the store's delivery record may show the message as sent.
        EXPECT_FALSE(store->wasDelivered(id));
        EXPECT_EQ(smtp->log().filter("AUTH XOAUTH2").size(), c.refusals);
        EXPECT_TRUE(smtp->messageFiles().isEmpty());
        EXPECT_TRUE(delivery->closeEnabled());
    }
}
