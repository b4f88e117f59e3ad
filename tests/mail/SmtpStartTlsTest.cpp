/*
 * Runs the SMTP client against a scripted Python server that does real STARTTLS but misbehaves at
 * one chosen step, then checks both the client's error text and what reached the wire. sendThrough
 * starts a server for one fail setting, points a client with the test authority trusted at it,
 * sends the sample message, and waits for the outcome. It then disconnects and waits for the
 * server to log CLOSE before reading the log. The tests use that log to prove that no AUTH or MAIL
 * command, and so no password or message, went out after a failure.
 */
#include <gtest/gtest.h>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "TestCertificates.h"
#include "mail/SmtpClient.h"

namespace {

// The scripted server with a real STARTTLS, misbehaving at one step around it.
QStringList startTlsServer(const QString& fail) {
    // The certificates are made once for the whole run, so each call here reuses the same files.
    const TestCertificates& certificates = TestCertificates::instance();
    return {"--auth",    "--starttls",       "--tls-cert", certificates.localhostCertificate(),
            "--tls-key", certificates.key(), "--fail",     fail};
}

// One send's result: whether the probe saw it finish, the client's error text, and the server's
// log with message sizes replaced by "<message>".
struct Sent {
    bool ok = false;
    QString error;
    QStringList log;
};

Sent sendThrough(const QString& fail, SmtpSecurity security) {
    PythonServer server("scripted_smtp_server.py", startTlsServer(fail));
    EXPECT_TRUE(server.started()) << server.startError().toStdString();
    SmtpClient client;
    // The host is "localhost" because that is the name the server certificate carries.
    // Authentication is on, so a client that carried on past a failure would send AUTH and be
    // caught by the log checks.
    client.setServer(SmtpTestSupport::server(server.port(), security, true, "localhost"));
    client.addCaCertificates({TestCertificates::instance().authority()});
    SmtpTimeouts timeouts;
    // The handshake is bounded by the command time-out; only the stalled row waits it out.
    timeouts.command = fail == QLatin1String("tls=silent") ? 500 : 30 * 1000;
    client.setTimeouts(timeouts);
    ClientProbe probe(&client);
    client.send(SampleMessage::withoutAttachments());
    Sent sent;
    // One minute bounds the whole send, well above both command time-outs set above.
    sent.ok = probe.waitFinished(60000);
    sent.error = probe.errorText;
    client.disconnectFromServer();
    EXPECT_TRUE(probe.waitDisconnected());
    // The log is read only after the server has recorded the close, so lines written late in the
    // conversation are not missed.
    EXPECT_TRUE(server.waitForLogLine("CLOSE"));
    sent.log = SmtpTestSupport::wireLog(server.log());
    return sent;
}

}  // namespace

// The 454 refusal is tried under both STARTTLS modes and must give the same text in each. The
// dropped and silent handshakes run only where STARTTLS is required.
TEST(SmtpStartTls, failuresAroundTheHandshakeStopTheSendBeforeAnyPassword) {
    const struct {
        const char* fail;
        SmtpSecurity security;
        const char* error;
    } cases[] = {
        {"starttls=454 4.7.0 TLS not available", SmtpSecurity::StartTlsWhenOffered,
         "The mail server answered STARTTLS with \"454 4.7.0 TLS not available\". The failure "
         "is temporary: try sending again later."},
        {"starttls=454 4.7.0 TLS not available", SmtpSecurity::StartTlsRequired,
         "The mail server answered STARTTLS with \"454 4.7.0 TLS not available\". The failure "
         "is temporary: try sending again later."},
        {"tls=drop", SmtpSecurity::StartTlsRequired,
         "The mail server closed the connection before answering the TLS handshake. This may be "
         "temporary: check the network connection and try sending again later."},
        {"tls=silent", SmtpSecurity::StartTlsRequired,
         "The mail server did not answer the TLS handshake within 0.5 seconds. This may be "
         "temporary: check the network connection and try sending again later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        const Sent sent = sendThrough(QString::fromLatin1(c.fail), c.security);
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(sent.error, QString::fromUtf8(c.error));
        // Any log line starting with AUTH or MAIL fails the row, because the send must stop before
        // the login and the envelope.
        for (const QString& line : sent.log) {
            EXPECT_FALSE(line.startsWith("AUTH") || line.startsWith("MAIL")) << line.toStdString();
        }
    }
}

// The server sends a 554 reply in the clear right after its STARTTLS answer. The send must still
// succeed with TLS in the log, so that reply was never taken as an answer to a later command.
TEST(SmtpStartTls, aReplyInjectedBeforeTheHandshakeIsNotTaken) {
    const Sent sent = sendThrough("starttls=inject:554 5.7.1 injected in the clear",
                                  SmtpSecurity::StartTlsRequired);
    EXPECT_TRUE(sent.ok) << sent.error.toStdString();
    EXPECT_TRUE(sent.log.contains("TLS"));
}

// Taken as the answer to EHLO, an extra reply would leave every later reply answering the
// command before it (DATA's "354" arriving as the answer to the end of the message).
TEST(SmtpStartTls, aReplyNobodyAskedForEndsTheConversation) {
    // Both a required STARTTLS and no security at all must end on the unsolicited 250, before MAIL
    // FROM is sent.
    for (const SmtpSecurity security : {SmtpSecurity::StartTlsRequired, SmtpSecurity::None}) {
        const Sent sent = sendThrough("greeting=unsolicited:250 surprise", security);
        EXPECT_FALSE(sent.ok);
        EXPECT_EQ(sent.error, "The mail server sent \"250 surprise\" without being asked.");
        EXPECT_FALSE(sent.log.contains("MAIL FROM:<ann@example.com>"));
    }
}
