/*
 * Drives SmtpClient against a scripted Python SMTP server that fails one chosen step in one chosen
 * way, then checks the error text, the connection state and what the server saw. Each row of the
 * failure table becomes a --fail argument, a set of time-outs from timeoutsFor and an expected
 * message built from the shared suffix strings. ClientProbe records the client's signals, so each
 * test can count finishes, read the error and the statuses, and wait for a disconnect. Further
 * tests cover a server's size limit, refused and unresolvable hosts, invalid messages, a second
 * send while one runs, and whether a message may have arrived after the final dot.
 */
#include <gtest/gtest.h>

#include <QTcpServer>
#include <QTest>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "mail/SmtpClient.h"

namespace {

// The state a failure row expects the connection to end in, checked through isConnected() and
// through whether QUIT reaches the server log. Rows with an error reply to the greeting or to EHLO
// still expect Closed.
enum class After {
    Usable,  // an error reply: the connection is still good and the caller's QUIT is sent
    Closed,  // a drop or a time-out: the client closed the connection itself
};

// One row of kCases: the failure the server scripts, the size of message to send, and the exact
// error text and connection state the client must end with.
struct FailureCase {
    const char* fail;  // the scripted server's --fail argument
    bool big;          // send the 20 MB message (to fill the socket buffers)
    QString expected;  // the error text
    After after;
};

// The words after the server's: whether sending again can help, and what a refusal means.
const QString kPermanent =
    QStringLiteral(" The refusal is permanent: sending again will not help until this is changed.");
const QString kTemporary = QStringLiteral(" The failure is temporary: try sending again later.");
const QString kNetwork = QStringLiteral(
    " This may be temporary: check the network connection and try sending again later.");
// Expected after a plain 535 to the password, where the reply alone does not tell a wrong password
// from a disabled one; it comes before kPermanent in the text.
const QString kWrongOrRefusedPassword = QStringLiteral(
    " Either the user name or password is wrong, or the service no longer accepts the account "
    "password: use OAuth 2.0 sign-in (the account's \"Sign-in method\") or an app password "
    "made in the account's security settings.");

// A generous bound on every reply, so a slow machine never turns a prompt answer into a
// failure; only the step a row makes silent waits the half second its text names.
SmtpTimeouts timeoutsFor(const QString& fail) {
    SmtpTimeouts t;
    // Every reply bound starts at 30 s. A row that is not silent keeps them all, so an error reply
    // or a drop is reported when it happens and never as a time-out.
    t.greeting = t.command = t.dataStart = t.dataBlock = t.dataEnd = t.quit = 30 * 1000;
    if (!fail.endsWith(QLatin1String("=silent")))
        return t;
    // The step is the text before the first '='. For example, "rcpt=silent" gives "rcpt", which
    // has no branch of its own and so lowers only the command bound to 500 ms. The greeting, the
    // wait after DATA, the message data and the wait after the final dot have their own fields.
    const QString step = fail.section(QLatin1Char('='), 0, 0);
    if (step == QLatin1String("greeting"))
        t.greeting = 500;
    else if (step == QLatin1String("data"))
        t.dataStart = 500;
    else if (step == QLatin1String("message"))
        t.dataBlock = 500;
    else if (step == QLatin1String("end"))
        t.dataEnd = 500;
    else
        t.command = 500;
    return t;
}

// Expected after the 534 5.7.9 and 535 5.7.139 rows below. Unlike kWrongOrRefusedPassword, it does
// not suggest that the password may be wrong.
const QString kPasswordRefused = QStringLiteral(
    " The service no longer accepts the account password: use OAuth 2.0 sign-in (the account's "
    "\"Sign-in method\") or an app password made in the account's security settings.");
// Expected after the 550 5.7.30 row, where the organisation refuses password sign-in for SMTP on
// the mailbox.
const QString kSwitchedOff = QStringLiteral(
    " The organisation has switched off password sign-in for SMTP: use OAuth 2.0 sign-in (the "
    "account's \"Sign-in method\"), or ask its administrator to allow SMTP sign-in for this "
    "mailbox.");
// Expected after the 5.7.1 relay refusal to RCPT TO, ahead of kPermanent.
const QString kRelay = QStringLiteral(
    " The server does not let this account send to that address: check that the account signs "
    "in and that the sender address belongs to it.");

// In these rows, a 4xx reply ends with kTemporary and a 5xx reply with kPermanent, while drops and
// silences end with kNetwork. The two end rows for a drop and for silence carry no advice to send
// again, because the server may already have taken the message. The message rows set big, so that
// the body is still being written when the server stops reading.
const FailureCase kCases[] = {
    // error replies
    {"greeting=554 5.3.2 Go away", false,
     "The mail server answered the greeting with \"554 5.3.2 Go away\"." + kPermanent,
     After::Closed},
    {"ehlo=421 4.3.2 Shutting down", false,
     "The mail server answered EHLO with \"421 4.3.2 Shutting down\"." + kTemporary, After::Closed},
    {"rset=451 4.3.0 Try later", false,
     "The mail server answered RSET with \"451 4.3.0 Try later\"." + kTemporary, After::Usable},
    {"auth=504 5.5.4 Unrecognized", false,
     "The mail server answered AUTH LOGIN with \"504 5.5.4 Unrecognized\"." + kPermanent,
     After::Usable},
    {"password=535 5.7.8 Bad credentials", false,
     "The mail server refused the login: \"535 5.7.8 Bad credentials\"." + kWrongOrRefusedPassword +
         kPermanent,
     After::Usable},
    {"mail=550 5.1.0 Sender rejected", false,
     "The mail server answered MAIL FROM:<ann@example.com> with \"550 5.1.0 Sender rejected\"." +
         kPermanent,
     After::Usable},
    {"rcpt=550 5.1.1 No such user", false,
     "The mail server answered RCPT TO:<bob@example.org> with \"550 5.1.1 No such user\"." +
         kPermanent,
     After::Usable},
    {"data=554 5.5.1 No valid recipients", false,
     "The mail server answered DATA with \"554 5.5.1 No valid recipients\"." + kPermanent,
     After::Usable},
    {"end=552 5.3.4 Message too big", false,
     "The mail server answered the end of the message with \"552 5.3.4 Message too big\"." +
         kPermanent,
     After::Usable},
    // the services' own refusals, with what to do about them
    {"password=535 5.7.139 Authentication unsuccessful, basic authentication is disabled", false,
     "The mail server refused the login: \"535 5.7.139 Authentication unsuccessful, basic "
     "authentication is disabled\"." +
         kPasswordRefused + kPermanent,
     After::Usable},
    {"password=534 5.7.9 Application-specific password required", false,
     "The mail server refused the login: \"534 5.7.9 Application-specific password "
     "required\"." +
         kPasswordRefused + kPermanent,
     After::Usable},
    {"password=550 5.7.30 Basic authentication is not supported for Client Submission", false,
     "The mail server refused the login: \"550 5.7.30 Basic authentication is not supported for "
     "Client Submission\"." +
         kSwitchedOff + kPermanent,
     After::Usable},
    {"rcpt=554 5.7.1 <bob@example.org>: Relay access denied", false,
     "The mail server answered RCPT TO:<bob@example.org> with \"554 5.7.1 <bob@example.org>: "
     "Relay access denied\"." +
         kRelay + kPermanent,
     After::Usable},
    // dropped connections
    {"greeting=drop", false,
     "The mail server closed the connection before answering the greeting." + kNetwork,
     After::Closed},
    {"ehlo=drop", false, "The mail server closed the connection before answering EHLO." + kNetwork,
     After::Closed},
    {"user=drop", false,
     "The mail server closed the connection before answering the user name." + kNetwork,
     After::Closed},
    {"mail=drop", false,
     "The mail server closed the connection before answering MAIL FROM:<ann@example.com>." +
         kNetwork,
     After::Closed},
    {"rcpt=drop", false,
     "The mail server closed the connection before answering RCPT TO:<bob@example.org>." + kNetwork,
     After::Closed},
    {"data=drop", false, "The mail server closed the connection before answering DATA." + kNetwork,
     After::Closed},
    {"message=drop", true, "The mail server closed the connection during the message." + kNetwork,
     After::Closed},
    {"end=drop", false,
     "The mail server closed the connection before answering the end of the message.",
     After::Closed},
    // servers that stop answering
    {"greeting=silent", false,
     "The mail server did not answer the greeting within 0.5 seconds." + kNetwork, After::Closed},
    {"ehlo=silent", false, "The mail server did not answer EHLO within 0.5 seconds." + kNetwork,
     After::Closed},
    {"rset=silent", false, "The mail server did not answer RSET within 0.5 seconds." + kNetwork,
     After::Closed},
    {"password=silent", false,
     "The mail server did not answer the password within 0.5 seconds." + kNetwork, After::Closed},
    {"rcpt=silent", false,
     "The mail server did not answer RCPT TO:<bob@example.org> within 0.5 seconds." + kNetwork,
     After::Closed},
    {"data=silent", false, "The mail server did not answer DATA within 0.5 seconds." + kNetwork,
     After::Closed},
    {"message=silent", true, "The mail server took no message data for 0.5 seconds." + kNetwork,
     After::Closed},
    {"end=silent", false,
     "The mail server did not answer the end of the message within 0.5 seconds.", After::Closed},
};

}  // namespace

// Every row gets a fresh server, a client whose time-outs suit the row, and one send, followed by
// the clean-up that the Outbox would do.
TEST(SmtpFailure, eachStepAndKindOfFailureEndsWithItsErrorAndAClosedConnection) {
    for (const FailureCase& c : kCases) {
        SCOPED_TRACE(c.fail);
        PythonServer server("scripted_smtp_server.py", {"--auth", "--fail", c.fail});
        ASSERT_TRUE(server.started());
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, true));
        client.setTimeouts(timeoutsFor(QString::fromLatin1(c.fail)));
        ClientProbe probe(&client);

        client.send(c.big ? SmtpTestSupport::twentyMegabytes()
                          : SampleMessage::withoutAttachments());
        // waitFinished() returns false for a failed send. Exactly one finished signal must come,
        // whether the failure was a reply, a drop or a time-out.
        EXPECT_FALSE(probe.waitFinished());
        EXPECT_EQ(probe.finishes, 1);
        EXPECT_EQ(probe.errorText, c.expected);
        // Every work-begun signal must be matched by a work-ended one, so no begun piece of work
        // is left open after the failure.
        EXPECT_EQ(probe.workBegins, probe.workEnds);
        // An error reply leaves the session up for the caller, while a drop or a time-out has
        // already closed it.
        EXPECT_EQ(client.isConnected(), c.after == After::Usable);

        // The Outbox's clean-up: disconnect, which says QUIT only where that still makes sense.
        client.disconnectFromServer();
        // The disconnect must complete and be signalled even when the client had already closed
        // the connection itself.
        EXPECT_TRUE(probe.waitDisconnected());
        EXPECT_FALSE(client.isConnected());
        EXPECT_TRUE(server.waitForLogLine("CLOSE"));
        // QUIT is sent only on a connection left Usable; after a drop or a time-out the client
        // says nothing more to the server.
        EXPECT_EQ(server.log().contains("QUIT"), c.after == After::Usable);
        // The server stores no message in any row, even where the failure comes after the final
        // dot.
        EXPECT_TRUE(server.messageFiles().isEmpty());
    }
}

// A server advertising a size limit below the message makes send() fail right after EHLO, before
// MAIL FROM, so no message bytes cross the wire.
TEST(SmtpFailure, aMessageOverTheServersSizeLimitIsNotSentAtAll) {
    // 10 MiB; the message's twenty 2 MiB attachments take 27.4 MiB in base64.
    PythonServer server("scripted_smtp_server.py", {"--auth", "--size", "10485760"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, true));
    ClientProbe probe(&client);

    client.send(SmtpTestSupport::twentyMegabytes());
    EXPECT_FALSE(probe.waitFinished());
    // 27.4 is the base64 size in MiB from the comment above, shown as MB; the limit of 10485760
    // bytes shows as 10 MB.
    EXPECT_EQ(probe.errorText, "The message is 27.4 MB; 127.0.0.1 accepts at most 10 MB.");
    // No work begins, because the size refusal needs no data to be written.
    EXPECT_EQ(probe.workBegins, 0);
    client.disconnectFromServer();
    EXPECT_TRUE(probe.waitDisconnected());
    EXPECT_TRUE(server.waitForLogLine("CLOSE"));
    const QStringList log = server.log();
    // Exactly four lines prove that the client stopped after EHLO: CONNECT and EHLO, then QUIT and
    // CLOSE from the disconnect.
    ASSERT_EQ(log.size(), 4) << log.join(" | ").toStdString();
    EXPECT_EQ(log[0], "CONNECT");
    EXPECT_TRUE(log[1].startsWith("EHLO "));
    EXPECT_EQ(log.mid(2), (QStringList{"QUIT", "CLOSE"}));

    // Under the limit, the same server takes a small message.
    client.send(SampleMessage::withoutAttachments());
    // The client connects anew after its earlier disconnect, so the size refusal leaves no state
    // that blocks a later send.
    EXPECT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
    EXPECT_EQ(server.messageFiles().size(), 1);
}

TEST(SmtpFailure, aRefusedConnectionSaysSo) {
    // Listening on a free local port and closing it at once yields a port that most likely has no
    // listener for the test's short life, so the connect is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(port, SmtpSecurity::None, false));
    ClientProbe probe(&client);
    client.send(SampleMessage::withoutAttachments());
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_EQ(probe.errorText, QStringLiteral("Could not connect to 127.0.0.1 port %1: Connection "
                                              "refused.")
                                       .arg(port) +
                                   kNetwork);
    // The connect attempt is the only status; a refused connect reports no later step.
    EXPECT_EQ(probe.statuses, QStringList({"Connecting to 127.0.0.1."}));
}

TEST(SmtpFailure, anUnknownHostSaysSo) {
    SmtpClient client;
    SmtpServer server = SmtpTestSupport::server(25, SmtpSecurity::None, false);
    // The .invalid top-level domain is reserved and never resolves, so the failure comes from name
    // lookup.
    server.host = "no-such-host.invalid";
    client.setServer(server);
    ClientProbe probe(&client);
    client.send(SampleMessage::withoutAttachments());
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_TRUE(probe.errorText.startsWith("Could not resolve the host name no-such-host.invalid"))
        << probe.errorText.toStdString();
    // Name resolution is the only status, so no connect is reported after the failed lookup.
    EXPECT_EQ(probe.statuses, QStringList({"Resolving hostname no-such-host.invalid."}));
}

// Each message fails validation inside send(), so the server on port 1 is never contacted and no
// status is reported.
TEST(SmtpFailure, messagesThatCannotBeSentFailBeforeConnecting) {
    const struct {
        MailMessage message;
        QString expected;
    } cases[] = {
        {[] {
             MailMessage m = SampleMessage::withoutAttachments();
             m.recipients.clear();
             return m;
         }(),
         "The message has no recipients."},
        {[] {
             MailMessage m = SampleMessage::withoutAttachments();
             // An address holding a line break and a second command must be refused, not written
             // into RCPT TO, where it would add another recipient.
             m.recipients[1].address = "eve@example.org>\r\nRCPT TO:<mallory@example.org";
             return m;
         }(),
         "The recipient address \"eve@example.org>\r\nRCPT TO:<mallory@example.org\" is not "
         "valid."},
        {[] {
             MailMessage m = SampleMessage::withoutAttachments();
             m.from.address.clear();
             return m;
         }(),
         "The sender address \"\" is not valid."},
        // One envelope sender, but a header that would name two.
        {[] {
             MailMessage m = SampleMessage::withoutAttachments();
             m.from.address = "ann@example.com,eve@x.test";
             return m;
         }(),
         "The sender address \"ann@example.com,eve@x.test\" is not valid."},
    };
    for (const auto& c : cases) {
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(1, SmtpSecurity::None, false));
        ClientProbe probe(&client);
        client.send(c.message);
        EXPECT_EQ(probe.finishes, 0);  // reported from the event loop, never inside send()
        // The failure then arrives through the event loop while waitFinished() runs.
        EXPECT_FALSE(probe.waitFinished());
        EXPECT_EQ(probe.errorText, c.expected);
        EXPECT_TRUE(probe.statuses.isEmpty());
    }
}

TEST(SmtpFailure, aSecondSendWhileOneRunsIsRefused) {
    PythonServer server("scripted_smtp_server.py", {});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    client.send(SampleMessage::withoutAttachments());
    // The second send comes while the first is still running, and it is refused.
    client.send(SampleMessage::withoutAttachments());
    // Neither result is delivered inside send(); both come from the event loop.
    EXPECT_EQ(probe.finishes, 0);
    // The busy refusal of the second send is reported first, while the first send is still under
    // way.
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_EQ(probe.errorText, "The mail client is busy.");
    // The first send then finishes normally. Two finishes in all and one stored message show that
    // the busy refusal did not disturb it.
    EXPECT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
    EXPECT_EQ(probe.finishes, 2);
    EXPECT_EQ(server.messageFiles().size(), 1);
}

TEST(SmtpFailure, onlyALostReplyToTheFinalDotLeavesTheMessagePossiblyDelivered) {
    const struct {
        const char* fail;
        bool big;  // too big to be written before the server's close is noticed
        bool mayHaveArrived;
    } cases[] = {
        {"end=drop", false, true},
        {"end=silent", false, true},
        {"end=552 5.3.4 Message too big", false, false},
        {"data=drop", false, false},
        {"rcpt=silent", false, false},
        {"message=drop", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fail);
        // --fail-times 1 limits the scripted failure to the first attempt, so the second send on
        // the same client and server succeeds.
        PythonServer server("scripted_smtp_server.py", {"--fail", c.fail, "--fail-times", "1"});
        ASSERT_TRUE(server.started());
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
        client.setTimeouts(timeoutsFor(QString::fromLatin1(c.fail)));
        ClientProbe probe(&client);

        client.send(c.big ? SmtpTestSupport::twentyMegabytes()
                          : SampleMessage::withoutAttachments());
        EXPECT_FALSE(probe.waitFinished());
        // Only a drop or silence after the final dot leaves doubt. A refusal of the end, or any
        // failure before it, means the message was not taken.
        EXPECT_EQ(client.messageMayHaveArrived(), c.mayHaveArrived);

        // The next send starts with a clean slate.
        client.send(SampleMessage::withoutAttachments());
        EXPECT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
        // A successful send clears the flag that the failure before it had set.
        EXPECT_FALSE(client.messageMayHaveArrived());
        // A count of one shows that the failed first attempt left no stored message, even in the
        // end rows.
        EXPECT_EQ(server.messageFiles().size(), 1);
    }
}

TEST(SmtpFailure, aCancelAfterTheFinalDotLeavesTheMessagePossiblyDelivered) {
    PythonServer server("scripted_smtp_server.py", {"--fail", "end=silent"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    client.send(SampleMessage::withoutAttachments());
    // The server logs the whole message once it has read the final ".".
    ASSERT_TRUE(QTest::qWaitFor([&] {
        const QStringList log = server.log();
        return !log.isEmpty() && log.last().startsWith("<message ");
    }));
    client.cancel();
    EXPECT_FALSE(probe.waitFinished());
    EXPECT_EQ(probe.errorText, "Sending was cancelled.");
    // A cancel after the final dot leaves the same doubt as a lost reply to it.
    EXPECT_TRUE(client.messageMayHaveArrived());
}
