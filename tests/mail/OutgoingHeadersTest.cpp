/*
 * Sends MailMessages through SmtpClient to the scripted Python server, then compares the RCPT TO
 * lines it logged with the To header Python parses from the saved message. The cases check that
 * both sides split an address holding a comma in the same way. They check that CR, LF and NUL in
 * names and the subject are dropped rather than starting new headers, and that a non-ASCII domain
 * reaches both in the same ASCII form. A non-ASCII local part must fail before any RCPT.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonMessageParser.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "mail/SmtpClient.h"

namespace {

struct Sent {
    QStringList rcpt;    // the envelope's RCPT TO lines as the server logged them
    QJsonObject parsed;  // Python's reading of the message it saved
    QString error;
};

// Starts a fresh server on each call and sends without TLS or login. It fills only error when the
// server fails to start or finished() reports failure. Otherwise it collects the RCPT TO lines
// from the log and parses the first saved message; value(0) gives an empty path when nothing was
// saved.
Sent sendThrough(const MailMessage& message) {
    Sent sent;
    PythonServer server("scripted_smtp_server.py", {});
    if (!server.started()) {
        sent.error = server.startError();
        return sent;
    }
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    ClientProbe probe(&client);
    client.send(message);
    if (!probe.waitFinished()) {
        sent.error = probe.errorText;
        return sent;
    }
    for (const QString& line : server.log()) {
        if (line.startsWith("RCPT TO:"))
            sent.rcpt << line;
    }
    sent.parsed = PythonMessageParser::parse(server.messageFiles().value(0));
    return sent;
}

QJsonArray mailboxes(const QList<std::pair<QString, QString>>& list) {
    QJsonArray out;
    for (const auto& [name, address] : list)
        out.append(QJsonArray{name, address});
    return out;
}

}  // namespace

TEST(OutgoingHeaders, aCommaSeparatesRecipientsInTheEnvelopeAndTheToHeaderAlike) {
    MailMessage message = SampleMessage::withoutAttachments();
    // The comma in the first address must split it into two recipients, with the display name kept
    // only on the first, as the expected To list shows.
    message.recipients = {{"Bob Builder", "bob@example.org,evil@x.test"},
                          {"", "carol@example.net"}};
    const Sent sent = sendThrough(message);
    ASSERT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
    EXPECT_EQ(sent.rcpt, (QStringList{"RCPT TO:<bob@example.org>", "RCPT TO:<evil@x.test>",
                                      "RCPT TO:<carol@example.net>"}));
    EXPECT_EQ(sent.parsed["to"].toArray(), mailboxes({{"Bob Builder", "bob@example.org"},
                                                      {"", "evil@x.test"},
                                                      {"", "carol@example.net"}}));
}

TEST(OutgoingHeaders, lineBreaksAndNulsInNamesAndTheSubjectAddNoHeader) {
    MailMessage message = SampleMessage::withoutAttachments();
    // The explicit length 18 keeps the CR and LF, and a NUL follows. The expected name is the same
    // text with all three removed.
    message.from.name = QString::fromUtf8("Ann\r\nX-Injected: 1", 18) + QChar(0) + "x";
    message.recipients = {{"Bob\nBcc: mallory@x.test", "bob@example.org"}};
    message.subject = "Report\r\nBcc: mallory@x.test\r\n\r\nbody?";
    const Sent sent = sendThrough(message);
    ASSERT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
    EXPECT_EQ(sent.rcpt, QStringList{"RCPT TO:<bob@example.org>"});
    EXPECT_EQ(sent.parsed["from"].toArray(),
              mailboxes({{"AnnX-Injected: 1x", message.from.address}}));
    EXPECT_EQ(sent.parsed["to"].toArray(),
              mailboxes({{"BobBcc: mallory@x.test", "bob@example.org"}}));
    EXPECT_EQ(sent.parsed["subject"].toString(), "ReportBcc: mallory@x.testbody?");
    // Only the standard headers appear, in this order; neither a Bcc nor an X-Injected header came
    // out of the broken names or subject.
    EXPECT_EQ(sent.parsed["header_names"].toArray(),
              (QJsonArray{"Date", "From", "Subject", "To", "Message-Id", "MIME-Version",
                          "Content-Type", "Content-Transfer-Encoding"}));
    EXPECT_EQ(sent.parsed["body_lines"].toArray(), QJsonArray::fromStringList(message.body));
}

TEST(OutgoingHeaders, aNonAsciiDomainIsTheSameAsciiFormInTheEnvelopeAndTheHeader) {
    MailMessage message = SampleMessage::withoutAttachments();
    message.recipients = {{"", QString::fromUtf8("bob@exämple.org")}};
    const Sent sent = sendThrough(message);
    ASSERT_TRUE(sent.error.isEmpty()) << sent.error.toStdString();
    // The ASCII form as Python's own codec writes it: "exämple" -> "xn--exmple-cua".
    EXPECT_EQ(sent.rcpt, QStringList{"RCPT TO:<bob@xn--exmple-cua.org>"});
    // GMime writes the header in that form too.
    const QString header = sent.parsed["to"].toArray().at(0).toArray().at(1).toString();
    EXPECT_EQ(header, "bob@xn--exmple-cua.org");
}

TEST(OutgoingHeaders, aNonAsciiMailboxNameIsRefusedBeforeAnythingIsSent) {
    MailMessage message = SampleMessage::withoutAttachments();
    message.recipients = {{"", QString::fromUtf8("jörg@example.org")}};
    const Sent sent = sendThrough(message);
    EXPECT_EQ(sent.error, QString::fromUtf8("The address \"jörg@example.org\" has characters "
                                            "other than ASCII before the @; Shotwire cannot "
                                            "send mail to or from such an address yet."));
    // No RCPT TO was logged, so the refusal comes before the envelope.
    EXPECT_TRUE(sent.rcpt.isEmpty());
}
