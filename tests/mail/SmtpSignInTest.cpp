/*
 * Tests how SmtpClient signs in over STARTTLS to an aiosmtpd server: which mechanism it picks for
 * a token or a password, how a refused token is reported and retried on the same connection, and
 * what it says when the server offers no token mechanism. TokenServer writes the accepted tokens
 * to a file and starts the server with a localhost certificate, and account() builds the matching
 * client settings. Session ties a client and its probe to the test's scope and disconnects in its
 * destructor.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "TestCertificates.h"
#include "common/TempDir.h"
#include "mail/SmtpClient.h"

namespace {

// Shaped like the services' tokens, with the characters they use.
const QString kToken = QStringLiteral("ya29.a0AfB_byC-9x~Yq/7+Zr=");

// Expected for a refused token: it sends the user to sign in again in the account editor, then
// marks the refusal as permanent.
const QString kTokenRefusedText = QStringLiteral(
    "The mail server refused the login: \"535 5.7.3 Authentication unsuccessful\". The service "
    "did not accept the OAuth 2.0 sign-in: sign in again with \"Sign in…\" in the account "
    "editor. The refusal is permanent: sending again will not help until this is changed.");

// An aiosmtpd server with STARTTLS that takes the tokens of its token file.
class TokenServer {
  public:
    // m_tokens is built from m_dir, and arguments() writes the file at m_tokens. This works only
    // because the members are declared, and so initialised, in the order m_dir, m_tokens,
    // m_server.
    TokenServer(const QString& mechanisms, const QStringList& tokens)
        : m_tokens(m_dir.file("tokens")),
          m_server("aiosmtpd_server.py", arguments(mechanisms, tokens)) {}

    PythonServer& server() { return m_server; }

    SmtpServer account(SmtpSignIn signIn, const QString& token) const {
        SmtpServer account = SmtpTestSupport::server(
            m_server.port(), SmtpSecurity::StartTlsRequired, true, "localhost");
        account.signIn = signIn;
        account.accessToken = token;
        return account;
    }

  private:
    QStringList arguments(const QString& mechanisms, const QStringList& tokens) {
        QFile file(m_tokens);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // One accepted token per line; an empty list writes an empty file.
        file.write(tokens.join('\n').toUtf8());
        file.close();
        const TestCertificates& certificates = TestCertificates::instance();
        return {"--tls",         "starttls",
                "--cert",        certificates.localhostCertificate(),
                "--key",         certificates.key(),
                "--bearer-file", m_tokens,
                "--mechanisms",  mechanisms};
    }

    TempDir m_dir;
    QString m_tokens;
    PythonServer m_server;
};

struct Session {
    // probe is built from &client, which is declared first and so is already constructed.
    explicit Session(const SmtpServer& account) : probe(&client) {
        client.setServer(account);
        // The test authority must be trusted for the STARTTLS handshake to succeed.
        client.addCaCertificates({TestCertificates::instance().authority()});
    }
    // Each test ends with a disconnect that must complete, even after a failed send.
    ~Session() {
        client.disconnectFromServer();
        EXPECT_TRUE(probe.waitDisconnected());
    }
    SmtpClient client;
    ClientProbe probe;
};

}  // namespace

TEST(SmtpSignIn, aTokenSignsInByTheMechanismTheServerOffers) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    // XOAUTH2 is taken whenever it is offered, even when it is listed after LOGIN and PLAIN.
    // OAUTHBEARER is used only where XOAUTH2 is missing, and LOGIN is never used for a token.
    const struct {
        QString offered;
        QString logged;
    } cases[] = {
        {"LOGIN,PLAIN,XOAUTH2,OAUTHBEARER", "AUTH XOAUTH2 ann ok tls=True"},
        {"XOAUTH2", "AUTH XOAUTH2 ann ok tls=True"},
        {"LOGIN,OAUTHBEARER", "AUTH OAUTHBEARER ann ok tls=True"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        // kToken is the second of two accepted tokens.
        TokenServer tokens(c.offered, {"other-token", kToken});
        ASSERT_TRUE(tokens.server().started());
        Session session(tokens.account(SmtpSignIn::OAuth2, kToken));
        session.client.send(SampleMessage::withoutAttachments());
        EXPECT_TRUE(session.probe.waitFinished()) << session.probe.errorText.toStdString();
        const QStringList log = tokens.server().log();
        // Exactly two lines, one sign-in and one message, show that the client tried no other
        // mechanism first.
        ASSERT_EQ(log.size(), 2) << log.join(" | ").toStdString();
        EXPECT_EQ(log[0], c.logged);
        EXPECT_TRUE(log[1].startsWith("MESSAGE 1 from=ann@example.com ")) << log[1].toStdString();
        EXPECT_EQ(tokens.server().messageFiles().size(), 1);
    }
}

TEST(SmtpSignIn, aRefusedTokenEndsTheServersErrorReportAndAFreshOneGetsThrough) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    // The answer is the server's Python bytes form of the client's reply to the error challenge:
    // empty for XOAUTH2, and a single 0x01 byte for OAUTHBEARER.
    const struct {
        QString offered;
        QString mechanism;
        QString answer;  // what the client said to the server's error report
    } cases[] = {
        {"XOAUTH2", "XOAUTH2", "b''"},
        {"OAUTHBEARER", "OAUTHBEARER", "b'\\x01'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.offered.toStdString());
        TokenServer tokens(c.offered, {kToken});
        ASSERT_TRUE(tokens.server().started());
        // The token "expired-token" is not in the server's file, so the first sign-in is refused.
        Session session(tokens.account(SmtpSignIn::OAuth2, "expired-token"));
        session.client.send(SampleMessage::withoutAttachments());
        EXPECT_FALSE(session.probe.waitFinished());
        EXPECT_EQ(session.probe.errorText, kTokenRefusedText);
        EXPECT_TRUE(session.client.tokenRefused());
        // A refused token ends only the sign-in; the connection stays up for a retry.
        EXPECT_TRUE(session.client.isConnected());

        // The retry after a refresh, on the same connection.
        session.client.setAccessToken(kToken);
        // After setAccessToken, the send signs in again on the open connection, and its success
        // clears tokenRefused().
        session.client.send(SampleMessage::withoutAttachments());
        EXPECT_TRUE(session.probe.waitFinished()) << session.probe.errorText.toStdString();
        EXPECT_FALSE(session.client.tokenRefused());
        const QStringList log = tokens.server().log();
        // Three lines: the refused attempt with the client's answer, the accepted sign-in, and the
        // message.
        ASSERT_EQ(log.size(), 3) << log.join(" | ").toStdString();
        EXPECT_EQ(log[0],
                  QStringLiteral("AUTH %1 refused tls=True answer=%2").arg(c.mechanism, c.answer));
        EXPECT_EQ(log[1], QStringLiteral("AUTH %1 ann ok tls=True").arg(c.mechanism));
        EXPECT_TRUE(log[2].startsWith("MESSAGE 1 "));
    }
}

TEST(SmtpSignIn, aPasswordGoesByPlainWhereLoginIsNotOffered) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    // An empty token list is enough here, because the account signs in by password.
    TokenServer tokens("PLAIN,XOAUTH2", {});
    ASSERT_TRUE(tokens.server().started());
    Session session(tokens.account(SmtpSignIn::Password, QString()));
    session.client.send(SampleMessage::withoutAttachments());
    EXPECT_TRUE(session.probe.waitFinished()) << session.probe.errorText.toStdString();
    // PLAIN is chosen because LOGIN is not offered; the offered XOAUTH2 is not used for a password
    // account.
    EXPECT_EQ(tokens.server().log().value(0), "AUTH PLAIN ann ok tls=True");
    EXPECT_EQ(tokens.server().messageFiles().size(), 1);
}

TEST(SmtpSignIn, aServerWithoutTokenSignInIsNamedAndNothingIsSent) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    TokenServer tokens("LOGIN,PLAIN", {kToken});
    ASSERT_TRUE(tokens.server().started());
    Session session(tokens.account(SmtpSignIn::OAuth2, kToken));
    session.client.send(SampleMessage::withoutAttachments());
    EXPECT_FALSE(session.probe.waitFinished());
    EXPECT_EQ(session.probe.errorText,
              "localhost does not offer OAuth 2.0 sign-in (XOAUTH2 or OAUTHBEARER): choose the "
              "\"Password\" sign-in method for this account.");
    // The server log stays empty: no AUTH is tried and nothing is sent.
    EXPECT_EQ(tokens.server().log(), QStringList());
}
