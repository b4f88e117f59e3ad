/*
 * Drives SmtpClient against the scripted Python SMTP server. Each case checks the server's command
 * log, the client's status and progress signals as recorded by ClientProbe, and the saved message
 * as Python parses it. The cases cover the full command order with login, name resolution, when
 * login happens, two messages over one connection with and without STARTTLS, login on each new
 * connection, and the HELO fallback. They also cover a 20 MB message, cancelling during DATA, a
 * missing attachment, and disconnecting while not connected.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "TestCertificates.h"
#include "common/TempDir.h"
#include "mail/SmtpClient.h"

namespace {

const QString kScripted = QStringLiteral("scripted_smtp_server.py");

// Sends one message and disconnects, as the Outbox does; gives the finished() success.
bool sendAndDisconnect(SmtpClient& client, ClientProbe& probe, const MailMessage& message) {
    client.send(message);
    const bool sent = probe.waitFinished();
    client.disconnectFromServer();
    // The disconnect wait is only an expectation, so after a failed send the function still closes
    // the connection and returns the send result.
    EXPECT_TRUE(probe.waitDisconnected());
    return sent;
}

void checkWorkCounters(const ClientProbe& probe, const QList<qint64>& sizes) {
    // Each attachment counts up in whole base64 lines of 57 bytes and ends at its size once.
    QList<qint64> reachedTotals;
    qint64 last = -1;
    for (const auto& [done, total] : probe.work) {
        EXPECT_TRUE(done % 57 == 0 || done == total) << done;
        EXPECT_LE(done, total);
        // A new attachment starts when the previous value was a completed total. Its first value
        // may then be lower than that total but must differ from it; within one attachment the
        // count must strictly rise.
        const bool nextAttachment = !reachedTotals.isEmpty() && last == reachedTotals.last();
        EXPECT_TRUE(done > last || (nextAttachment && done != last)) << last << " then " << done;
        if (done == total)
            reachedTotals << total;
        last = done;
    }
    // Each attachment reaching its size exactly once gives the list of sizes in sending order.
    EXPECT_EQ(reachedTotals, sizes);
}

}  // namespace

TEST(SmtpClient, sendsInRfcOrderAndPythonReadsBackTheMessage) {
    PythonServer server(kScripted, {"--auth"});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    TempDir dir;
    const MailMessage message = SmtpTestSupport::withAttachments(dir.path());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, true));
    ClientProbe probe(&client);

    ASSERT_TRUE(sendAndDisconnect(client, probe, message)) << probe.errorText.toStdString();
    ASSERT_TRUE(server.waitForLogLine("CLOSE"));
    // RSET comes after EHLO and before AUTH even for the first message on a fresh connection, and
    // the recipients follow the message's order.
    const QStringList expected = {"CONNECT",
                                  "EHLO [127.0.0.1]",
                                  "RSET",
                                  "AUTH LOGIN",
                                  "YW5u",      // "ann" in base64
                                  "czNjcmV0",  // "s3cret"
                                  "MAIL FROM:<ann@example.com>",
                                  "RCPT TO:<bob@example.org>",
                                  "RCPT TO:<joerg@example.de>",
                                  "DATA",
                                  "<message>",
                                  "QUIT",
                                  "CLOSE"};
    EXPECT_EQ(SmtpTestSupport::wireLog(server.log()), expected);
    // "Encoding attachment" appears once per attachment, while progress begins and ends only once
    // for the whole message.
    EXPECT_EQ(probe.statuses,
              QStringList({"Connecting to 127.0.0.1.", "Connected.", "Encoding attachment",
                           "Encoding attachment", "Disconnecting.", "Disconnected."}));
    EXPECT_EQ(probe.workBegins, 1);
    EXPECT_EQ(probe.workEnds, 1);
    // The two attachments must finish at 30000 and then at 4097 bytes.
    checkWorkCounters(probe, {30000, 4097});

    ASSERT_EQ(server.messageFiles().size(), 1);
    EXPECT_EQ(SmtpTestSupport::compareParsed(server.messageFiles().first(), message), QString());
}

TEST(SmtpClient, aHostNameIsResolvedAndATextMessageSaysEncodingText) {
    PythonServer server(kScripted, {});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::StartTlsWhenOffered,
                                             false, QStringLiteral("localhost")));
    ClientProbe probe(&client);
    const MailMessage message = SampleMessage::withoutAttachments();
    ASSERT_TRUE(sendAndDisconnect(client, probe, message)) << probe.errorText.toStdString();
    // With a host name instead of an address, a resolving line comes before the connecting line.
    EXPECT_EQ(probe.statuses,
              QStringList({"Resolving hostname localhost.", "Connecting to 127.0.0.1.",
                           "Connected.", "Encoding text", "Disconnecting.", "Disconnected."}));
    // A message without attachments reports no progress.
    EXPECT_TRUE(probe.work.isEmpty());
    ASSERT_EQ(server.messageFiles().size(), 1);
    EXPECT_EQ(SmtpTestSupport::compareParsed(server.messageFiles().first(), message), QString());
}

TEST(SmtpClient, logsInOnlyWhenAskedAndOffered) {
    const struct {
        bool serverOffers;
        bool accountAsks;
        bool expectLogin;
    } cases[] = {{true, true, true}, {false, true, false}, {true, false, false}};
    for (const auto& c : cases) {
        PythonServer server(kScripted, c.serverOffers ? QStringList{"--auth"} : QStringList{});
        ASSERT_TRUE(server.started());
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, c.accountAsks));
        ClientProbe probe(&client);
        EXPECT_TRUE(sendAndDisconnect(client, probe, SampleMessage::withoutAttachments()))
            << probe.errorText.toStdString();
        // Waiting for CLOSE makes sure the server has logged the whole session before its log is
        // read.
        ASSERT_TRUE(server.waitForLogLine("CLOSE"));
        EXPECT_EQ(server.log().contains("AUTH LOGIN"), c.expectLogin)
            << c.serverOffers << c.accountAsks;
        EXPECT_EQ(server.messageFiles().size(), 1);
    }
}

// Over a plain connection and over STARTTLS alike: one connection, one login, one RSET per
// message, one QUIT.
TEST(SmtpClient, twoMessagesOverOneConnectionLogInOnce) {
    const TestCertificates& certificates = TestCertificates::instance();
    ASSERT_TRUE(certificates.ok());
    // handshakes is how many TLS lines the server must log. The STARTTLS server uses the localhost
    // certificate, which is why the client connects by the name localhost and trusts the test
    // authority.
    const struct {
        const char* name;
        QStringList serverArguments;
        SmtpSecurity security;
        int handshakes;
    } cases[] = {
        {"plain", {"--auth"}, SmtpSecurity::None, 0},
        {"STARTTLS",
         {"--auth", "--starttls", "--tls-cert", certificates.localhostCertificate(), "--tls-key",
          certificates.key()},
         SmtpSecurity::StartTlsRequired,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PythonServer server(kScripted, c.serverArguments);
        ASSERT_TRUE(server.started());
        TempDir dir;
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(server.port(), c.security, true, "localhost"));
        client.addCaCertificates({certificates.authority()});
        ClientProbe probe(&client);
        client.send(SampleMessage::withoutAttachments());
        ASSERT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
        // After a successful send the connection stays open for the next message.
        EXPECT_TRUE(client.isConnected());
        client.send(SmtpTestSupport::withAttachments(dir.path()));
        ASSERT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
        client.disconnectFromServer();
        ASSERT_TRUE(probe.waitDisconnected());
        ASSERT_TRUE(server.waitForLogLine("CLOSE"));

        const QStringList log = server.log();
        EXPECT_EQ(log.count("CONNECT"), 1);
        EXPECT_EQ(log.count("TLS"), c.handshakes);
        // Two RSETs but one AUTH LOGIN shows that the second message reused the signed-in session.
        EXPECT_EQ(log.count("RSET"), 2);
        EXPECT_EQ(log.count("AUTH LOGIN"), 1);
        EXPECT_EQ(log.count("QUIT"), 1);
        EXPECT_EQ(server.messageFiles().size(), 2);
        EXPECT_EQ(probe.statuses.count("Connected."), 1);
    }
}

TEST(SmtpClient, aNewConnectionLogsInAgain) {
    PythonServer server(kScripted, {"--auth"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, true));
    ClientProbe probe(&client);
    EXPECT_TRUE(sendAndDisconnect(client, probe, SampleMessage::withoutAttachments()));
    EXPECT_TRUE(sendAndDisconnect(client, probe, SampleMessage::withoutAttachments()));
    // waitForLogLine would return at the first CLOSE, so the count of two is polled directly.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.log().count("CLOSE") == 2; }, 5000));
    // Disconnecting ends the session, so the second connection must sign in again.
    EXPECT_EQ(server.log().count("AUTH LOGIN"), 2);
}

TEST(SmtpClient, fallsBackToHeloWhenEhloIsRefused) {
    PythonServer server(kScripted, {"--no-ehlo"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, true));
    ClientProbe probe(&client);
    ASSERT_TRUE(sendAndDisconnect(client, probe, SampleMessage::withoutAttachments()))
        << probe.errorText.toStdString();
    ASSERT_TRUE(server.waitForLogLine("CLOSE"));
    const QStringList log = server.log();
    // The refused EHLO is followed by HELO on the same connection, before anything else is sent.
    EXPECT_EQ(log.mid(0, 4),
              QStringList({"CONNECT", "EHLO [127.0.0.1]", "HELO [127.0.0.1]", "RSET"}));
    EXPECT_FALSE(log.contains("AUTH LOGIN"));  // HELO offers no extensions
}

TEST(SmtpClient, aTwentyMegabyteMessageArrivesWhole) {
    PythonServer server(kScripted, {});
    ASSERT_TRUE(server.started());
    const MailMessage message = SmtpTestSupport::twentyMegabytes();
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    ASSERT_TRUE(sendAndDisconnect(client, probe, message)) << probe.errorText.toStdString();
    // twentyMegabytes gives ten attachments of 2 MiB each, and each one gets its own status line
    // and its own progress run.
    EXPECT_EQ(probe.statuses.count("Encoding attachment"), 10);
    checkWorkCounters(probe, QList<qint64>(10, 2 * 1024 * 1024));
    ASSERT_EQ(server.messageFiles().size(), 1);
    EXPECT_EQ(SmtpTestSupport::compareParsed(server.messageFiles().first(), message), QString());
}

TEST(SmtpClient, cancelDuringTheDataOfATwentyMegabyteMessageClosesAtOnce) {
    PythonServer server(kScripted, {});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    // Cancels at the first progress value above zero. The finishes check stops it from firing once
    // the first send has ended.
    QObject::connect(&client, &SmtpClient::work, &client, [&](qint64 done, qint64) {
        if (done > 0 && probe.finishes == 0)
            client.cancel();
    });
    client.send(SmtpTestSupport::twentyMegabytes());
    // The result is false because finished() reports failure.
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_EQ(probe.errorText, "Sending was cancelled.");
    EXPECT_FALSE(client.isConnected());
    EXPECT_EQ(probe.workBegins, 1);
    EXPECT_EQ(probe.workEnds, 1);
    ASSERT_TRUE(server.waitForLogLine("CLOSE"));
    const QStringList log = server.log();
    EXPECT_TRUE(log.contains("DATA"));
    // No QUIT was sent: cancelling drops the connection at once, and the server saves nothing from
    // the cut-off DATA.
    EXPECT_FALSE(log.contains("QUIT"));
    EXPECT_TRUE(server.messageFiles().isEmpty());

    // The client is ready for the next send on a new connection.
    client.send(SampleMessage::withoutAttachments());
    EXPECT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
    EXPECT_EQ(server.messageFiles().size(), 1);
}

TEST(SmtpClient, aMissingPlainAttachmentFailsBeforeTheEnvelope) {
    PythonServer server(kScripted, {});
    ASSERT_TRUE(server.started());
    TempDir dir;
    MailMessage message = SampleMessage::withoutAttachments();
    const QString gone = dir.file("report.pdf");
    message.parts = {{MailPart::Kind::Attachment, gone, gone, {}}};
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    // Connecting alone also ends with finished(), which is awaited here before sending.
    client.connectToServer();
    ASSERT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
    client.send(message);
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_TRUE(probe.errorText.contains(gone)) << probe.errorText.toStdString();
    // The missing file is found before MAIL FROM, so the connection stays usable.
    EXPECT_TRUE(client.isConnected());
    client.disconnectFromServer();
    ASSERT_TRUE(probe.waitDisconnected());
    ASSERT_TRUE(server.waitForLogLine("CLOSE"));
    // Neither RSET nor MAIL FROM was sent for the failed message.
    EXPECT_EQ(server.log(), QStringList({"CONNECT", "EHLO [127.0.0.1]", "QUIT", "CLOSE"}));
}

TEST(SmtpClient, disconnectWithoutAConnectionStillReportsBothLines) {
    SmtpClient client;
    ClientProbe probe(&client);
    // Called on a client that was never given a server; both status lines and one disconnected()
    // still arrive.
    client.disconnectFromServer();
    EXPECT_EQ(probe.statuses, QStringList({"Disconnecting.", "Disconnected."}));
    EXPECT_EQ(probe.disconnects, 1);
}
