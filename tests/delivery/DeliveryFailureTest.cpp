/*
 * Runs each scripted delivery failure twice, once through sendCurrent and once through sendAll,
 * and checks that nothing in the mail tables moves. Each run starts a scripted SMTP server with
 * the case's --fail argument, or points the account at a port where nothing listens. It queues two
 * messages, snapshots the Outbox and Attachment tables through the sqlite3 command line, and
 * sends. Afterwards it expects the same snapshot, an empty Sent table, exactly one error box with
 * the expected text, the window's buttons back at rest, and no files left in the private temporary
 * folder.
 */
#include <QTcpServer>

#include "DeliveryFixture.h"
#include "PythonServer.h"
#include "delivery/OutboxDelivery.h"

namespace {

struct FailureCase {
    const char* name;
    const char* fail;  // the scripted server's --fail argument; empty: nothing listens
    bool authenticate;
    // Size in bytes of the first queued message's first attachment.
    int attachmentBytes;
    const char* errorStart;  // how the error text begins; %1 stands for the server's port
    bool wholeText;          // the error text is errorStart and nothing more
};

const FailureCase kCases[] = {
    {"ConnectionRefused", nullptr, false, 1000,
     "Could not connect to 127.0.0.1 port %1: Connection refused. This may be temporary: check "
     "the network connection and try sending again later.",
     true},
    {"AuthenticationRefused", "password=535 5.7.8 Bad credentials", true, 1000,
     "The mail server refused the login: \"535 5.7.8 Bad credentials\".", false},
    {"RecipientRefused", "rcpt=550 5.1.1 No such user", false, 1000,
     "The mail server answered RCPT TO:<bob@example.org> with \"550 5.1.1 No such user\".", false},
    {"DroppedDuringData", "message=drop", false, 4 << 20, "The mail server closed the connection",
     false},
};

// One parameter of the suite: a failure case and whether it is driven through sendAll or
// sendCurrent.
struct Run {
    FailureCase failure;
    bool sendAll;
};

class DeliveryFailureTest : public DeliveryFixture, public ::testing::WithParamInterface<Run> {};

// Listens on an OS-chosen local port, reads the port number, then closes the listener, so the
// number names a port with no listener behind it.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

TEST_P(DeliveryFailureTest, TheMessageStaysQueuedAndTheErrorIsShown) {
    const FailureCase& failure = GetParam().failure;
    std::unique_ptr<PythonServer> server;
    // Only cases with a --fail script start a server, so ConnectionRefused leaves server null and
    // later uses closedPort().
    if (failure.fail) {
        QStringList arguments{QStringLiteral("--fail"), QLatin1String(failure.fail)};
        if (failure.authenticate) {
            arguments << QStringLiteral("--auth");
        }
        server =
            std::make_unique<PythonServer>(QStringLiteral("scripted_smtp_server.py"), arguments);
        ASSERT_TRUE(server->started());
    }
    // With no server, the port comes from closedPort(), and the error text's %1 is filled with
    // that same number.
    const quint16 port = server ? server->port() : closedPort();
    useServer(port, failure.authenticate);
    const qint64 first = queue("one", {pattern(failure.attachmentBytes, 1), pattern(100, 2)});
    const qint64 second = queue("two", {pattern(1000, 3)});
    // Snapshot of both tables before sending: each Outbox ID glued to its subject, plus each
    // attachment's owning email ID and the hex SHA-3 of its body, so any changed byte would show
    // up in the comparison.
    const QString tablesBefore =
        cli("SELECT group_concat(ID || Subject, ' ') FROM Outbox") + " / " +
        cli("SELECT group_concat(EmailID || ':' || hex(sha3(AttachmentBody)), ' ') FROM "
            "Attachment");
    OutboxDelivery delivery(*store, settings, sending, prompts);
    record(delivery);
    // Answers Ok to the one error box the failure is expected to raise.
    prompts.answer(Prompts::Button::Ok);

    if (GetParam().sendAll) {
        delivery.sendAll();
    } else {
        delivery.sendCurrent(first);
    }
    ASSERT_TRUE(waitIdle(delivery));

    EXPECT_EQ(cli("SELECT group_concat(ID || Subject, ' ') FROM Outbox") + " / " +
                  cli("SELECT group_concat(EmailID || ':' || hex(sha3(AttachmentBody)), ' ') "
                      "FROM Attachment"),
              tablesBefore);
    EXPECT_EQ(cli("SELECT count(*) FROM Sent"), "0");
    // Both rows stay queued in their original order, e.g. "5 6" for IDs 5 and 6.
    EXPECT_EQ(QStringLiteral("%1 %2").arg(first).arg(second),
              cli("SELECT group_concat(ID, ' ') FROM Outbox"));
    ASSERT_EQ(prompts.asked().size(), 1u);
    const QString error = prompts.asked()[0].message.text;
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    const QString expected =
        QString::fromUtf8(failure.errorStart).replace("%1", QString::number(port));
    // An empty expected text would make startsWith pass for any error.
    ASSERT_FALSE(expected.isEmpty());
    if (failure.wholeText) {
        EXPECT_EQ(error, expected);
    } else {
        EXPECT_TRUE(error.startsWith(expected)) << error.toStdString();
    }
    // A single false means the error box came up only after the shared sending flag had been
    // cleared.
    EXPECT_EQ(prompts.sendingWhenAsked, QList<bool>{false});
    EXPECT_TRUE(delivery.closeEnabled());
    EXPECT_FALSE(delivery.cancelEnabled());
    if (server) {
        EXPECT_EQ(server->messageFiles().size(), 0);
    }
    // A failed connection attempt of a single send has no connection to close.
    const bool closes = GetParam().sendAll || failure.fail;
    // A closing connection ends the status log with an empty line, and the log also holds
    // "Disconnecting.".
    EXPECT_EQ(!lines().isEmpty() && lines().last().isEmpty(), closes)
        << lines().join("|").toStdString();
    EXPECT_EQ(lines().contains(QStringLiteral("Disconnecting.")), closes);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(" ").toStdString();
}

// Four cases times two send modes gives eight runs.
std::vector<Run> allRuns() {
    std::vector<Run> runs;
    for (const FailureCase& failure : kCases) {
        runs.push_back({failure, false});
        runs.push_back({failure, true});
    }
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Failures, DeliveryFailureTest, ::testing::ValuesIn(allRuns()),
                         [](const ::testing::TestParamInfo<Run>& info) {
                             // Test names join the case name with "Send" or "SendAll", e.g.
                             // "RecipientRefusedSendAll".
                             return std::string(info.param.failure.name) +
                                    (info.param.sendAll ? "SendAll" : "Send");
                         });

}  // namespace
