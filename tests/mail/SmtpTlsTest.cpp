/*
 * Tests the client's TLS paths against an aiosmtpd-based Python server: STARTTLS and implicit TLS
 * delivering with the test authority trusted, certificates that fail verification, refusing to
 * send a password without encryption, and a refused login. sendOnce drives one complete send with
 * a given security setting, trust choice, message and password, then disconnects and waits for the
 * disconnect. Each case starts its own server, so its log and message files hold only that case's
 * traffic. The server log records the login and each message together with whether TLS was in use,
 * which lets the tests prove the connection was encrypted.
 */
#include <gtest/gtest.h>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "TestCertificates.h"
#include "common/TempDir.h"
#include "mail/SmtpClient.h"

namespace {

const QString kAiosmtpd = QStringLiteral("aiosmtpd_server.py");

// The mode is passed straight to the server script. The tests use "starttls", "implicit" and,
// without this helper, "none".
QStringList tlsArguments(const QString& mode, const QString& certificate) {
    const TestCertificates& certificates = TestCertificates::instance();
    return {"--tls", mode, "--cert", certificate, "--key", certificates.key()};
}

QStringList localhostTls(const QString& mode) {
    return tlsArguments(mode, TestCertificates::instance().localhostCertificate());
}

struct Outcome {
    bool sent = false;
    QString error;
};

// Sends one message to localhost and disconnects, trusting the test authority when asked.
Outcome sendOnce(PythonServer& server, SmtpSecurity security, bool trustTestCa,
                 const MailMessage& message, const QString& password = "s3cret") {
    SmtpClient client;
    // The client connects by the name "localhost", so host-name checks pass for the localhost
    // certificate and fail for the one made for another host.
    SmtpServer account = SmtpTestSupport::server(server.port(), security, true, "localhost");
    account.password = password;
    client.setServer(account);
    // When the test authority is left out, the server's chain has no trusted root and verification
    // fails on the issuer.
    if (trustTestCa)
        client.addCaCertificates({TestCertificates::instance().authority()});
    ClientProbe probe(&client);
    client.send(message);
    Outcome outcome;
    outcome.sent = probe.waitFinished();
    outcome.error = probe.errorText;
    client.disconnectFromServer();
    EXPECT_TRUE(probe.waitDisconnected());
    return outcome;
}

}  // namespace

// Each of the three rows must produce exactly a login line and a message line, both with tls=True,
// and one stored message that parses back to what was sent.
TEST(SmtpTls, startTlsAndImplicitTlsSendWithTheTestAuthority) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    const struct {
        QString mode;
        SmtpSecurity security;
    } cases[] = {{"starttls", SmtpSecurity::StartTlsWhenOffered},
                 {"starttls", SmtpSecurity::StartTlsRequired},
                 {"implicit", SmtpSecurity::SslTls}};
    for (const auto& c : cases) {
        SCOPED_TRACE(SmtpServer::securityText(c.security).toStdString());
        PythonServer server(kAiosmtpd, localhostTls(c.mode));
        ASSERT_TRUE(server.started());
        TempDir dir;
        const MailMessage message = SmtpTestSupport::withAttachments(dir.path());
        const Outcome outcome = sendOnce(server, c.security, true, message);
        ASSERT_TRUE(outcome.sent) << outcome.error.toStdString();
        const QStringList log = server.log();
        // The size is asserted before log[0] and log[1] are read, so a short log stops the case
        // instead of indexing past its end.
        ASSERT_EQ(log.size(), 2);
        EXPECT_EQ(log[0], "AUTH LOGIN ann ok tls=True");
        EXPECT_TRUE(
            log[1].startsWith("MESSAGE 1 from=ann@example.com "
                              "to=bob@example.org,joerg@example.de tls=True"))
            << log[1].toStdString();
        ASSERT_EQ(server.messageFiles().size(), 1);
        // An empty string from compareParsed means every compared field and attachment matched.
        EXPECT_EQ(SmtpTestSupport::compareParsed(server.messageFiles().first(), message),
                  QString());
    }
}

// The first two rows fail on the issuer, because the authority is not trusted. The last two trust
// it but fail on the host name, because that certificate names mail.example.org. Each failure is
// checked under both STARTTLS and implicit TLS.
TEST(SmtpTls, aCertificateThatFailsVerificationStopsTheSendAndSaysWhy) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    const TestCertificates& certificates = TestCertificates::instance();
    const struct {
        QString mode;
        SmtpSecurity security;
        QString certificate;
        bool trustTestCa;
        QString reason;
    } cases[] = {
        {"starttls", SmtpSecurity::StartTlsWhenOffered, certificates.localhostCertificate(), false,
         "The issuer certificate of a locally looked up certificate could not be found"},
        {"implicit", SmtpSecurity::SslTls, certificates.localhostCertificate(), false,
         "The issuer certificate of a locally looked up certificate could not be found"},
        {"starttls", SmtpSecurity::StartTlsRequired, certificates.otherHostCertificate(), true,
         "The host name did not match any of the valid hosts for this certificate"},
        {"implicit", SmtpSecurity::SslTls, certificates.otherHostCertificate(), true,
         "The host name did not match any of the valid hosts for this certificate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.mode + " " + c.reason).toStdString());
        PythonServer server(kAiosmtpd, tlsArguments(c.mode, c.certificate));
        ASSERT_TRUE(server.started());
        const Outcome outcome =
            sendOnce(server, c.security, c.trustTestCa, SampleMessage::withoutAttachments());
        EXPECT_FALSE(outcome.sent);
        // The error must start with a fixed prefix that names the host and then contain the
        // verification reason for that row.
        EXPECT_TRUE(outcome.error.startsWith(
            QStringLiteral("The certificate of localhost was not accepted: ")))
            << outcome.error.toStdString();
        EXPECT_TRUE(outcome.error.contains(c.reason)) << outcome.error.toStdString();
        EXPECT_EQ(server.log(), QStringList());  // no login, no message
    }
}

// The server offers no TLS but will accept a login in the clear, and the same server serves all
// three sends in turn.
TEST(SmtpTls, thePasswordNeverCrossesAnUnencryptedConnection) {
    PythonServer server(kAiosmtpd, {"--tls", "none", "--auth-in-clear"});
    ASSERT_TRUE(server.started());
    Outcome outcome = sendOnce(server, SmtpSecurity::StartTlsWhenOffered, false,
                               SampleMessage::withoutAttachments());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.error,
              "The mail server offers no encryption, and the password is not sent in the clear. "
              "Set the account's security to \"None\" to allow that.");
    outcome = sendOnce(server, SmtpSecurity::StartTlsRequired, false,
                       SampleMessage::withoutAttachments());
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.error,
              "The mail server does not offer STARTTLS, which the account's security requires.");
    // The log is still empty here, so the first two refusals happened before any login was
    // attempted.
    EXPECT_EQ(server.log(), QStringList());

    // Only the account's own choice of "None" lets it through.
    outcome = sendOnce(server, SmtpSecurity::None, false, SampleMessage::withoutAttachments());
    EXPECT_TRUE(outcome.sent) << outcome.error.toStdString();
    ASSERT_FALSE(server.log().isEmpty());
    // With security "None" the login goes through and is logged with tls=False.
    EXPECT_EQ(server.log().first(), "AUTH LOGIN ann ok tls=False");
}

// A wrong password over implicit TLS must give an error that quotes the server's 535 reply, and
// the server must log only the refused login.
TEST(SmtpTls, aRefusedLoginGivesTheServersReply) {
    ASSERT_TRUE(TestCertificates::instance().ok());
    PythonServer server(kAiosmtpd, localhostTls("implicit"));
    ASSERT_TRUE(server.started());
    const Outcome outcome =
        sendOnce(server, SmtpSecurity::SslTls, true, SampleMessage::withoutAttachments(), "wrong");
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.error,
              "The mail server refused the login: \"535 5.7.8 Authentication credentials "
              "invalid\". Either the user name or password is wrong, or the service no longer "
              "accepts the account password: use OAuth 2.0 sign-in (the account's \"Sign-in "
              "method\") or an app password made in the account's security settings. The refusal "
              "is permanent: sending again will not help until this is changed.");
    EXPECT_EQ(server.log(), QStringList({"AUTH LOGIN ann refused tls=True"}));
}
