/*
 * Tests drive an OutboxDelivery against a local Python SMTP server and check three things after
 * each run: the status lines and events the fixture records, the server's log and received message
 * files, and the database as read through cli(). Each test queues Outbox rows and scripts prompt
 * answers in the order the boxes will be asked. It then starts sendCurrent or sendAll and waits
 * with waitIdle before asserting. Failures are forced from outside the delivery: a trigger
 * refusing inserts into Sent, a second sqlite3 process holding the write lock, a renamed Outbox
 * table, a damaged-message mark, or an online check that returns false.
 */
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include "DeliveryFixture.h"
#include "PythonMessageParser.h"
#include "PythonServer.h"
#include "delivery/OutboxDelivery.h"
#include "mailstore/DamagedMessages.h"

namespace {

// Status lines that end each delivered message: kMoved when the copy goes to Sent, kDeleted when
// the Outbox row is only removed.
const QString kMoved = QStringLiteral("Moved to \"Sent Items\"");
const QString kDeleted = QStringLiteral("Deleted from Outbox");

class OutboxDeliveryTest : public DeliveryFixture {
  protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        // The delivery is built after the fixture's SetUp because it takes the store that SetUp
        // provides; record() ties it to the fixture, whose lines(), events and commandsEnded the
        // tests read.
        delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
        record(*delivery);
    }

    // A well-behaved server for the test, which the Outbox is set to use.
    PythonServer& goodServer() {
        // Kept in a fixture member so the server stays up until the test ends, not just until this
        // call returns.
        server_ =
            std::make_unique<PythonServer>(QStringLiteral("aiosmtpd_server.py"), QStringList());
        // EXPECT rather than ASSERT because gtest's ASSERT macros cannot be used in a function
        // that returns a value; a failed start is reported and the test goes on.
        EXPECT_TRUE(server_->started()) << server_->startError().toStdString();
        useServer(server_->port());
        return *server_;
    }

    std::unique_ptr<OutboxDelivery> delivery;
    std::unique_ptr<PythonServer> server_;
};

// An empty Outbox: sendCurrent with no ID ends one command with no status lines, and sendAll never
// connects but still reports the disconnect; commandsEnded counts each finished command, 1 then 2.
TEST_F(OutboxDeliveryTest, EmptyOutboxSendWritesNothingAndSendAllOnlyDisconnects) {
    PythonServer& server = goodServer();

    delivery->sendCurrent(std::nullopt);
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(commandsEnded, 1);

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(lines(), (QStringList{"Disconnecting.", "Disconnected.", ""}));
    EXPECT_EQ(commandsEnded, 2);
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(sending.isSending());
    EXPECT_TRUE(delivery->closeEnabled());
    EXPECT_EQ(server.log(), QStringList());
}

// One case per move setting; finishLine is the status line expected after each message.
struct SendAllCase {
    bool moveToSent;
    const char* finishLine;
};

class SendAllTest : public OutboxDeliveryTest, public ::testing::WithParamInterface<SendAllCase> {};

TEST_P(SendAllTest, ThreeMessagesGoOverOneConnection) {
    PythonServer& server = goodServer();
    setMoveToSentItems(GetParam().moveToSent);
    // Distinct sizes of 3000, 70000 and 5 bytes let each attachment be matched by length, both in
    // the parsed message and in the Attachment table.
    const QByteArray bytes[] = {pattern(3000, 1), pattern(70000, 2), pattern(5, 3)};
    const qint64 ids[] = {queue("one", {bytes[0]}), queue("two", {bytes[1]}),
                          queue("three", {bytes[2]})};
    // One second back and in the same text format as Sent.Date, so the plain string comparison
    // below counts rows stamped during this run.
    const QString before = QDateTime::currentDateTime().addSecs(-1).toString("yyyy-MM-dd HH:mm:ss");

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    const QString finish = QLatin1String(GetParam().finishLine);
    EXPECT_EQ(lines(), (QStringList{"Connecting to 127.0.0.1.", "Connected.", "Encoding attachment",
                                    finish, "Encoding attachment", finish, "Encoding attachment",
                                    finish, "Disconnecting.", "Disconnected.", ""}));
    EXPECT_TRUE(prompts.asked().empty()) << prompts.askedTexts().join("|").toStdString();

    // One connection: every message came from the same client port.
    const QStringList log = server.log();
    ASSERT_EQ(log.size(), 3);
    // The text after "peer=" on the first log line; if every line ends with that same peer, all
    // three messages came from one client port, so one connection.
    const QString peer = log[0].section(QStringLiteral("peer="), 1);
    for (const QString& line : log) {
        EXPECT_TRUE(line.endsWith(QStringLiteral("peer=") + peer)) << line.toStdString();
    }
    const QStringList received = server.messageFiles();
    ASSERT_EQ(received.size(), 3);
    const char* subjects[] = {"one", "two", "three"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject parsed = PythonMessageParser::parse(received[i]);
        EXPECT_EQ(parsed["subject"].toString(), QLatin1String(subjects[i]));
        ASSERT_EQ(parsed["attachments"].toArray().size(), 1);
        EXPECT_EQ(parsed["attachments"][0]["size"].toInt(), bytes[i].size());
    }

    // The Outbox empties in both modes; only with moveToSent do the rows and their attachments
    // survive under the same IDs.
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "0");
    const QString idList = QStringLiteral("%1,%2,%3").arg(ids[0]).arg(ids[1]).arg(ids[2]);
    if (GetParam().moveToSent) {
        EXPECT_EQ(cli("SELECT group_concat(ID || ':' || Subject, ' ') FROM Sent"),
                  QStringLiteral("%1:one %2:two %3:three").arg(ids[0]).arg(ids[1]).arg(ids[2]));
        EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Sent WHERE Date >= '%1'").arg(before)),
                  "3");
        EXPECT_EQ(cli("SELECT group_concat(length(AttachmentBody), ' ') FROM Attachment WHERE "
                      "EmailID IN (" +
                      idList + ")"),
                  "3000 70000 5");
    } else {
        EXPECT_EQ(cli("SELECT count(*) FROM Sent"), "0");
        // Without the move, the attachments go with the deleted Outbox rows.
        EXPECT_EQ(cli("SELECT count(*) FROM Attachment WHERE EmailID IN (" + idList + ")"), "0");
    }
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(" ").toStdString();
    // The run's moves are all in the one file, which is back to its rollback journal: a copy
    // of it alone is the whole store again.
    EXPECT_EQ(cli("PRAGMA journal_mode"), "delete");
    const QString file = store->database().filePath();
    EXPECT_FALSE(QFile::exists(file + "-wal"));
    EXPECT_FALSE(QFile::exists(file + "-shm"));
}

INSTANTIATE_TEST_SUITE_P(MoveSetting, SendAllTest,
                         ::testing::Values(SendAllCase{true, "Moved to \"Sent Items\""},
                                           SendAllCase{false, "Deleted from Outbox"}));

// Two 200000-byte attachments give enough progress steps to see the bar reach 100, drop to 0 and
// climb again.
TEST_F(OutboxDeliveryTest, ProgressShowsHundredAfterEachMessageAndZeroBetween) {
    goodServer();
    queue("one", {pattern(200000, 1)});
    queue("two", {pattern(200000, 2)});

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    QList<int> progress;
    QList<int> atMoves;  // the progress shown when each message finished
    for (const QString& event : events) {
        if (event.startsWith(QStringLiteral("progress:"))) {
            // mid(9) strips the nine characters of "progress:", leaving the percentage.
            progress << event.mid(9).toInt();
        } else if (event == QStringLiteral("line:") + kMoved) {
            // -1 records a move with no progress reported before it; -2 can never be a real
            // percentage, so it safely marks the move's place in the sequence.
            atMoves << (progress.isEmpty() ? -1 : progress.last());
            progress << -2;  // marks the move
        }
    }
    EXPECT_EQ(atMoves, (QList<int>{100, 100}));
    const int firstMove = progress.indexOf(-2);
    ASSERT_GE(firstMove, 0);
    EXPECT_EQ(progress.value(firstMove + 1), 0) << "the bar returns to 0 between messages";
    // Within the second message the bar only grows, from a share of its attachment.
    const QList<int> second = progress.mid(firstMove + 2, progress.lastIndexOf(-2) - firstMove - 2);
    ASSERT_FALSE(second.isEmpty());
    for (int i = 1; i < second.size(); ++i) {
        EXPECT_LE(second[i - 1], second[i]);
    }
    for (int value : progress) {
        EXPECT_LE(value, 100);
    }
}

TEST_F(OutboxDeliveryTest, CancelDuringTheSecondOfThreeKeepsTheRestQueued) {
    PythonServer& server = goodServer();
    const qint64 first = queue("one", {pattern(1000, 1)});
    // 8 << 20 is 8388608 bytes, large enough that the second message is still in progress when the
    // cancel is triggered.
    const qint64 second = queue("two", {pattern(8 << 20, 2)});
    const qint64 third = queue("three", {pattern(1000, 3)});
    // Hashes of the second and third messages' attachments, compared after the cancel to show
    // neither was changed.
    const QString attachmentsBefore =
        cli(QStringLiteral("SELECT group_concat(EmailID || ':' || hex(sha3(AttachmentBody)), ' ') "
                           "FROM Attachment WHERE EmailID IN (%1,%2)")
                .arg(second)
                .arg(third));
    bool cancelled = false;
    QObject::connect(delivery.get(), &MailSender::progressChanged, [&](int percent) {
        // The first message has finished and the second is part way through its attachment.
        if (!cancelled && percent > 0 && percent < 100 && lines().contains(kMoved)) {
            cancelled = true;
            // singleShot(0) defers the cancel to the event loop instead of calling it from inside
            // the progressChanged handler.
            QTimer::singleShot(0, delivery.get(), [&] { delivery->cancel(); });
        }
    });
    prompts.answer(Prompts::Button::Ok);

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Sent"), QString::number(first));
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"),
              QStringLiteral("%1 %2").arg(second).arg(third));
    EXPECT_EQ(cli(QStringLiteral("SELECT group_concat(EmailID || ':' || hex(sha3(AttachmentBody)), "
                                 "' ') FROM Attachment WHERE EmailID IN (%1,%2)")
                      .arg(second)
                      .arg(third)),
              attachmentsBefore);
    EXPECT_EQ(lines().count(kMoved), 1);
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{"Disconnecting.", "Disconnected.", ""}));
    // The error comes once the window is idle again.
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    EXPECT_EQ(prompts.asked()[0].message.text, "Sending was cancelled.");
    // sendingWhenAsked records the sending state at each prompt; false shows the error box came
    // after the send had ended.
    EXPECT_EQ(prompts.sendingWhenAsked, QList<bool>{false});
    EXPECT_EQ(server.messageFiles().size(), 1);
    EXPECT_TRUE(tempEntries().isEmpty()) << tempEntries().join(" ").toStdString();
}

TEST_F(OutboxDeliveryTest, AMessageDeliveredButNotMovedIsToldAndNeverSilentlySentAgain) {
    PythonServer& server = goodServer();
    const qint64 first = queue("one", {pattern(100, 1)});
    const qint64 second = queue("two", {pattern(100, 2)});
    // Every move fails: the copy cannot be written into Sent.
    cli("CREATE TRIGGER refuse_sent BEFORE INSERT ON Sent BEGIN SELECT RAISE(ABORT, 'full'); END;");
    prompts.answer(Prompts::Button::Ok);

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    // The unmoved row is still first in the queue; going on would send it a second time.
    EXPECT_EQ(server.messageFiles().size(), 1);
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"),
              QStringLiteral("%1 %2").arg(first).arg(second));
    EXPECT_EQ(cli("SELECT count(*) FROM Attachment"), "2");
    EXPECT_FALSE(lines().contains(kMoved));
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{"Disconnecting.", "Disconnected.", ""}));
    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_TRUE(prompts.askedTexts().first().startsWith(
        "The message was delivered, but it could not be moved to \"Sent Items\"."))
        << prompts.askedTexts().first().toStdString();
    EXPECT_EQ(prompts.asked().front().message.kind, Prompts::Kind::Error);
    EXPECT_FALSE(sending.isSending()) << "the error comes after the window is idle again";

    // Send and Send All both ask before the delivered message goes out again; No passes it
    // over, so Send All goes on with the next one.
    prompts.answer(Prompts::Button::No);
    delivery->sendCurrent(first);
    ASSERT_TRUE(waitIdle(*delivery));
    prompts.answer(Prompts::Button::No);
    prompts.answer(Prompts::Button::Ok);  // the second one's move fails too
    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(prompts.askedTexts().mid(1, 2),
              (QStringList{"This message was already delivered; send it again?",
                           "This message was already delivered; send it again?"}));
    EXPECT_EQ(server.messageFiles().size(), 2) << "the second message, once";

    // A fresh start over the same folder still knows, and once Sent takes rows again the
    // next command completes both moves without sending anything.
    cli("DROP TRIGGER refuse_sent;");
    // The delivery holds a reference to the store, so it is destroyed before the store is
    // replaced.
    delivery.reset();
    store.reset();
    dataPath.value = data.path();
    // A new store over the same data folder; its open() moves the delivered rows into Sent without
    // sending, so the server still holds two messages.
    store = std::make_unique<TSWDM>(prompts, dataPath, temp.path());
    store->open();
    delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "0") << "moved at start-up";
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Sent"),
              QStringLiteral("%1 %2").arg(first).arg(second));
    EXPECT_EQ(cli("SELECT count(*) FROM Attachment"), "2");
    EXPECT_EQ(server.messageFiles().size(), 2);
}

TEST_F(OutboxDeliveryTest, ADeliveredMessageWhoseMoveFailedMovesWithTheNextCommand) {
    PythonServer& server = goodServer();
    const qint64 id = queue("one", {pattern(100, 1)});
    // Another program holds the write lock while the message goes out.
    QSqlQuery(store->database().handle()).exec(QStringLiteral("PRAGMA busy_timeout = 50"));
    QProcess holder;
    holder.start(QStringLiteral("sqlite3"), {MailDatabase::filePath(data.path())});
    ASSERT_TRUE(holder.waitForStarted());
    // BEGIN IMMEDIATE takes the write lock; waiting for the echoed 'locked' ensures it is held
    // before the send starts.
    holder.write("BEGIN IMMEDIATE;\nSELECT 'locked';\n");
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    prompts.answer(Prompts::Button::Ok);

    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));
    // ROLLBACK releases the lock so the next command can complete the move.
    holder.write("ROLLBACK;\n.quit\n");
    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));

    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_TRUE(prompts.askedTexts().first().contains(QStringLiteral("locked by another program")))
        << prompts.askedTexts().first().toStdString();
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "1");
    const QStringList before = lines();

    // The second command only moves the delivered row: no new message, no prompt, and one new
    // kMoved line.
    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(server.messageFiles().size(), 1) << "delivered once";
    EXPECT_EQ(prompts.askedTexts().size(), 1) << "nothing to ask: the move went through";
    EXPECT_EQ(lines().mid(before.size()), QStringList{kMoved});
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "0");
    EXPECT_EQ(cli("SELECT ID FROM Sent"), QString::number(id));
}

TEST_F(OutboxDeliveryTest, AMessageARepairLeftWithoutAnAttachmentGoesOutOnlyWhenTheUserSaysSo) {
    PythonServer& server = goodServer();
    const qint64 damaged = queue("damaged", {pattern(100, 1)});
    const qint64 whole = queue("whole", {pattern(100, 2)});
    // Creates the damaged-messages table and marks the first row, so the delivery must ask before
    // sending it without its attachment.
    cli(DamagedMessages::createStatement());  // as a repair leaves it
    DamagedMessages::mark(store->database().handle(), damaged);
    const QString question = QStringLiteral(
        "This message lost an attachment in a repair of the mail database; send it without it?");
    // No skips the damaged row while sendAll still sends the whole one; Yes on the later
    // sendCurrent lets it go out.
    prompts.answer(Prompts::Button::No);

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(prompts.askedTexts(), QStringList{question});
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"), QString::number(damaged));
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Sent"), QString::number(whole));
    ASSERT_EQ(server.messageFiles().size(), 1);

    prompts.answer(Prompts::Button::Yes);
    delivery->sendCurrent(damaged);
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(prompts.askedTexts(), (QStringList{question, question}));
    EXPECT_EQ(server.messageFiles().size(), 2);
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "0");
}

TEST_F(OutboxDeliveryTest, OfflineMachineGetsTheMessageAndNothingStarts) {
    // Port 25 is never contacted, because the online check reports offline before anything starts.
    useServer(25);
    queue("one");
    delivery->setOnlineCheck([] { return false; });
    // One Ok per command, since each one shows the offline notice.
    prompts.answer(Prompts::Button::Ok);
    prompts.answer(Prompts::Button::Ok);

    delivery->sendCurrent(cli("SELECT ID FROM Outbox").toLongLong());
    delivery->sendAll();

    EXPECT_EQ(prompts.askedTexts(), (QStringList{"You need to be connected to send emails.",
                                                 "You need to be connected to send emails."}));
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Information);
    EXPECT_EQ(lines(), QStringList());
    EXPECT_FALSE(sending.isSending());
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "1");
}

TEST_F(OutboxDeliveryTest, ASecondCommandDuringASendDoesNothing) {
    PythonServer& server = goodServer();
    // A 4 MiB attachment keeps the first send running, and isSending is already true when
    // sendCurrent returns, so the send runs asynchronously.
    const qint64 id = queue("one", {pattern(4 << 20, 1)});
    delivery->sendCurrent(id);
    ASSERT_TRUE(sending.isSending());
    const QStringList before = lines();

    delivery->sendCurrent(id);
    delivery->sendAll();

    EXPECT_EQ(lines(), before);
    EXPECT_TRUE(prompts.asked().empty());
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(server.messageFiles().size(), 1);
    // The ignored commands neither print, ask, send nor end a command; only the first one counts.
    EXPECT_EQ(commandsEnded, 1);
}

TEST_F(OutboxDeliveryTest, ActivationAsksForAServerOncePerActivation) {
    // The empty QString given to useServer leads activation to report "Enter SMTP server name."
    useServer(25, false, QString());
    prompts.answer(Prompts::Button::Ok);
    delivery->activate();
    // A second activation straight after the box does not ask again; the next one does.
    delivery->activate();  // the focus coming back from the box
    EXPECT_EQ(prompts.askedTexts(), QStringList{"Enter SMTP server name."});
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    prompts.answer(Prompts::Button::Ok);
    delivery->activate();  // the user's next activation
    EXPECT_EQ(prompts.askedTexts().size(), 2);
}

TEST_F(OutboxDeliveryTest, AuthenticateWithAServerThatOffersNoLoginSendsWithoutIt) {
    // In plain text aiosmtpd offers no AUTH at all.
    PythonServer server(QStringLiteral("aiosmtpd_server.py"), {});
    ASSERT_TRUE(server.started());
    useServer(server.port(), true);
    const qint64 id = queue("one");

    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_TRUE(prompts.asked().empty()) << prompts.askedTexts().join("|").toStdString();
    const QStringList log = server.log();
    ASSERT_EQ(log.size(), 1);
    // The envelope addresses come from the fixture's queue() defaults.
    EXPECT_TRUE(log[0].startsWith("MESSAGE 1 from=ann@example.com to=bob@example.org"));
    EXPECT_EQ(lines(), (QStringList{"Connecting to 127.0.0.1.", "Connected.", "Encoding text",
                                    kMoved, "Disconnecting.", "Disconnected.", ""}));
    EXPECT_EQ(cli("SELECT ID FROM Sent"), QString::number(id));
}

}  // namespace

namespace {

// A queue that cannot be read is not an empty one: Send All says so instead of ending as if
// there were nothing to send.
TEST_F(OutboxDeliveryTest, SendAllOverAnOutboxThatCannotBeReadSaysSo) {
    PythonServer& server = goodServer();
    queue("one");
    // Renaming the table makes the Outbox query fail while the queued row still exists, so the
    // failure cannot be mistaken for an empty queue.
    cli("ALTER TABLE Outbox RENAME TO OutboxGone");
    prompts.answer(Prompts::Button::Ok);

    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));

    ASSERT_EQ(prompts.askedTexts().size(), 1) << prompts.askedTexts().join('|').toStdString();
    // The error text begins with this sentence followed by "\r", before whatever detail comes
    // next.
    EXPECT_TRUE(prompts.askedTexts()[0].startsWith("The Outbox could not be read.\r"))
        << prompts.askedTexts()[0].toStdString();
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    EXPECT_TRUE(server.messageFiles().isEmpty());
    EXPECT_FALSE(sending.isSending());
}

}  // namespace
