/*
 * Tests SentDelivery, which sends again or forwards rows already in Sent through a local SMTP
 * server, after a confirmation prompt and, for forwards, a scripted address book that picks the
 * recipients. sentDump snapshots every Sent row and attachment hash, so tests can show that a
 * resend leaves Sent unchanged and that declined or failed sends add nothing. A forward keeps a
 * "Fwd:" copy with its own ID and attachment rows. Parameterized suites cover each way to decline
 * and each failure, some of them through a scripted server that refuses RCPT or drops during DATA.
 */
#include <QJsonArray>

#include "DeliveryFixture.h"
#include "PythonMessageParser.h"
#include "PythonServer.h"
#include "delivery/SentDelivery.h"

namespace {

// The confirmation texts are compared verbatim against what the prompts record.
const QString kAgain =
    QStringLiteral("This message have already been sent. Do you want to send it again?");
const QString kForward =
    QStringLiteral("This message have already been sent. Do you want to forward it?");

class SentDeliveryTest : public DeliveryFixture {
  protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        server =
            std::make_unique<PythonServer>(QStringLiteral("aiosmtpd_server.py"), QStringList());
        ASSERT_TRUE(server->started());
        useServer(server->port());
        delivery = std::make_unique<SentDelivery>(*store, settings, sending, prompts);
        record(*delivery);
    }

    // Every Sent column joined by '|', one row per line, then each attachment's row, owner, name
    // and content hash; any change to a row or attachment changes the string.
    QString sentDump() const {
        return cli("SELECT group_concat(ID || '|' || \"From\" || '|' || Too || '|' || Subject || "
                   "'|' || Body || '|' || Date || '|' || Size, char(10)) FROM Sent") +
               "\n" +
               cli("SELECT group_concat(ID || ':' || EmailID || ':' || AttachmentFileName || ':' "
                   "|| hex(sha3(AttachmentBody)), char(10)) FROM Attachment");
    }

    std::unique_ptr<PythonServer> server;
    std::unique_ptr<SentDelivery> delivery;
    // Hands out its queued answers in order and counts calls in asked; an empty optional stands
    // for a cancelled choice.
    ScriptedAddressBook chooser;
};

TEST_F(SentDeliveryTest, SendAgainReachesTheRecipientsAndLeavesSentAsItWas) {
    // The recipients are stored separated by ", " and appear in the server log joined by a plain
    // comma.
    const qint64 id = queue("Shots", {pattern(5000, 1)}, TSWDM::MailTable::Sent,
                            "bob@example.org, carol@example.net");
    const QString before = sentDump();
    prompts.answer(Prompts::Button::Yes);

    delivery->sendAgain(id);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(prompts.askedTexts(), QStringList{kAgain});
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Confirmation);
    EXPECT_EQ(sentDump(), before);
    const QStringList log = server->log();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(
        log[0].startsWith("MESSAGE 1 from=ann@example.com "
                          "to=bob@example.org,carol@example.net"))
        << log[0].toStdString();
    const QJsonObject parsed = PythonMessageParser::parse(server->messageFiles().value(0));
    EXPECT_EQ(parsed["subject"].toString(), "Shots");
    EXPECT_EQ(parsed["attachments"].toArray().size(), 1);
    EXPECT_EQ(lines().mid(lines().size() - 3),
              (QStringList{"Disconnecting.", "Disconnected.", ""}));
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(SentDeliveryTest, ForwardTwiceGivesTwoFwdPrefixesAndTheTickedRecipients) {
    const qint64 original = queue("Shots", {}, TSWDM::MailTable::Sent);
    for (int i = 0; i < 2; ++i) {
        // One answer per forward; both forwards tick the same two recipients.
        chooser.answers.push_back(QStringList{"carol@example.net", "dan@example.net"});
    }
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Yes);

    delivery->forward(original, &chooser, nullptr);
    ASSERT_TRUE(waitIdle(*delivery));
    // The highest rowid is the first forward's copy; its ID is looked up separately because ID and
    // rowid can differ.
    const qint64 once = cli("SELECT max(rowid) FROM Sent").toLongLong();
    const qint64 onceId =
        cli(QStringLiteral("SELECT ID FROM Sent WHERE rowid = %1").arg(once)).toLongLong();
    // Forwarding the copy rather than the original is what gives the second "Fwd: " prefix.
    delivery->forward(onceId, &chooser, nullptr);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(prompts.askedTexts(), (QStringList{kForward, kForward}));
    EXPECT_EQ(chooser.asked, 2);
    EXPECT_EQ(cli("SELECT group_concat(Subject || '|' || Too, char(10)) FROM Sent"),
              "Shots|bob@example.org\n"
              "Fwd: Shots|carol@example.net, dan@example.net\n"
              "Fwd: Fwd: Shots|carol@example.net, dan@example.net");
    EXPECT_EQ(cli("SELECT count(DISTINCT ID) FROM Sent"), "3");
    const QStringList received = server->messageFiles();
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(PythonMessageParser::parse(received[1])["subject"].toString(), "Fwd: Fwd: Shots");
    // Log entry 0 is the first forward, addressed to the ticked recipients and not to the
    // original's.
    EXPECT_TRUE(server->log().value(0).contains("to=carol@example.net,dan@example.net"));
}

TEST_F(SentDeliveryTest, AForwardWhoseCopyCannotBeKeptIsSentAndSaysSo) {
    const qint64 original = queue("Shots", {pattern(300, 3)}, TSWDM::MailTable::Sent);
    chooser.answers.push_back(QStringList{"carol@example.net"});
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);
    const QString before = sentDump();
    // Any insert into Sent now aborts, so the forward is delivered but its copy cannot be stored.
    cli("CREATE TRIGGER refuse_sent BEFORE INSERT ON Sent BEGIN SELECT RAISE(ABORT, 'no'); END;");

    delivery->forward(original, &chooser, nullptr);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(server->messageFiles().size(), 1);
    ASSERT_EQ(prompts.askedTexts().size(), 2);
    EXPECT_TRUE(prompts.askedTexts()[1].startsWith(
        "The message was forwarded, but its copy could not be kept in \"Sent Items\"."))
        << prompts.askedTexts()[1].toStdString();
    EXPECT_EQ(prompts.asked()[1].message.kind, Prompts::Kind::Error);
    // Equal dumps show no copy row and no stray attachment rows were left behind.
    EXPECT_EQ(sentDump(), before) << "no half-stored copy";
    EXPECT_TRUE(tempEntries().isEmpty());
}

TEST_F(SentDeliveryTest, DeletingAForwardedCopyKeepsTheOriginalsAttachments) {
    const qint64 original =
        queue("Two shots", {pattern(10000, 1), pattern(20000, 2)}, TSWDM::MailTable::Sent);
    const QString originalAttachments =
        cli(QStringLiteral(
                "SELECT group_concat(AttachmentFileName || ':' || hex(sha3(AttachmentBody)), "
                "' ') FROM Attachment WHERE EmailID = %1")
                .arg(original));
    chooser.answers.push_back(QStringList{"carol@example.net"});
    prompts.answer(Prompts::Button::Yes);

    delivery->forward(original, &chooser, nullptr);
    ASSERT_TRUE(waitIdle(*delivery));
    const qint64 copy =
        cli(QStringLiteral("SELECT ID FROM Sent WHERE ID <> %1").arg(original)).toLongLong();
    ASSERT_GT(copy, 0);
    EXPECT_EQ(
        cli(QStringLiteral("SELECT group_concat(AttachmentFileName || ':' || "
                           "hex(sha3(AttachmentBody)), ' ') FROM Attachment WHERE EmailID = %1")
                .arg(copy)),
        originalAttachments);
    EXPECT_EQ(
        PythonMessageParser::parse(server->messageFiles().value(0))["attachments"].toArray().size(),
        2);

    // Deleting the copy must remove only its own attachment rows, leaving the original's names and
    // contents intact.
    store->deleteRow(TSWDM::MailTable::Sent, copy);

    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Attachment WHERE EmailID = %1").arg(copy)),
              "0");
    EXPECT_EQ(
        cli(QStringLiteral("SELECT group_concat(AttachmentFileName || ':' || "
                           "hex(sha3(AttachmentBody)), ' ') FROM Attachment WHERE EmailID = %1")
                .arg(original)),
        originalAttachments);
}

// name labels the instance; chooserCancels says whether the address book is reached and then
// cancelled.
struct DeclineCase {
    const char* name;
    bool forward;
    Prompts::Button answer;
    bool chooserCancels;
};

class SentDeclineTest : public SentDeliveryTest,
                        public ::testing::WithParamInterface<DeclineCase> {};

TEST_P(SentDeclineTest, ChangesNothingAndSendsNothing) {
    const qint64 id = queue("Shots", {pattern(3000, 1)}, TSWDM::MailTable::Sent);
    const QString before = sentDump();
    // Only one prompt is answered: a No ends the command, and a Yes leads to the chooser's empty
    // answer instead.
    prompts.answer(GetParam().answer);
    chooser.answers.push_back(std::nullopt);

    if (GetParam().forward) {
        delivery->forward(id, &chooser, nullptr);
    } else {
        delivery->sendAgain(id);
    }
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(sentDump(), before);
    EXPECT_EQ(server->log(), QStringList());
    EXPECT_EQ(lines(), QStringList());
    EXPECT_EQ(prompts.asked().size(), 1u);
    // The chooser is reached only when the forward was confirmed.
    EXPECT_EQ(chooser.asked, GetParam().chooserCancels ? 1 : 0);
    EXPECT_FALSE(sending.isSending());
    EXPECT_TRUE(tempEntries().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, SentDeclineTest,
    ::testing::Values(DeclineCase{"SendAgainNo", false, Prompts::Button::No, false},
                      DeclineCase{"ForwardNo", true, Prompts::Button::No, false},
                      DeclineCase{"AddressBookCancelled", true, Prompts::Button::Yes, true}),
    [](const ::testing::TestParamInfo<DeclineCase>& info) { return info.param.name; });

}  // namespace

namespace {

struct SentFailureCase {
    const char* name;
    bool forward;
    const char* serverFailure;  // the scripted server's --fail, empty for a good server
    bool rowGone;               // the row is deleted after it was chosen
    QStringList ticked;         // the forward's recipients
    const char* error;          // how the error box begins; %1 stands for the row's ID
};

// Built on DeliveryFixture rather than SentDeliveryTest, because each case starts its own server
// with its own arguments.
class SentFailureTest : public DeliveryFixture,
                        public ::testing::WithParamInterface<SentFailureCase> {};

// A send that fails keeps "Sent Items" as it was: no "Fwd:" copy, the original untouched.
TEST_P(SentFailureTest, LeavesSentItemsAsItWasAndSaysWhy) {
    const SentFailureCase& c = GetParam();
    QStringList arguments;
    // An empty serverFailure leaves out --fail, so the scripted server behaves normally.
    if (*c.serverFailure != '\0')
        arguments << "--fail" << c.serverFailure;
    PythonServer server(QStringLiteral("scripted_smtp_server.py"), arguments);
    ASSERT_TRUE(server.started());
    useServer(server.port());
    SentDelivery delivery(*store, settings, sending, prompts);
    record(delivery);
    ScriptedAddressBook chooser;
    chooser.answers.push_back(c.ticked);
    const qint64 id = queue("Shots", {pattern(2000, 5)}, TSWDM::MailTable::Sent);
    const QString before = cli("SELECT group_concat(ID || Subject || Too, ',') FROM Sent");
    // The row is deleted after its ID was taken, so the delivery's load finds nothing.
    if (c.rowGone)
        store->deleteRow(TSWDM::MailTable::Sent, id);
    const QString expectedAfter = cli("SELECT group_concat(ID || Subject || Too, ',') FROM Sent");
    // Yes confirms the command and Ok closes the error, so every case expects exactly two prompts.
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);

    if (c.forward)
        delivery.forward(id, &chooser, nullptr);
    else
        delivery.sendAgain(id);
    ASSERT_TRUE(waitIdle(delivery));

    ASSERT_EQ(prompts.askedTexts().size(), 2) << prompts.askedTexts().join('|').toStdString();
    // Only the row-gone case's text holds %1, which arg(id) fills with the deleted row's ID.
    EXPECT_TRUE(prompts.askedTexts()[1].startsWith(QString::fromUtf8(c.error).arg(id)))
        << prompts.askedTexts()[1].toStdString();
    EXPECT_EQ(prompts.asked()[1].message.kind, Prompts::Kind::Error);
    EXPECT_EQ(cli("SELECT group_concat(ID || Subject || Too, ',') FROM Sent"), expectedAfter);
    EXPECT_TRUE(server.messageFiles().isEmpty());
    EXPECT_FALSE(sending.isSending());
    EXPECT_TRUE(tempEntries().isEmpty());
    if (!c.rowGone) {
        // Without a deletion, Sent must match its state before the command.
        EXPECT_EQ(expectedAfter, before);
    }
}

// Four failures: a recipient refused at RCPT, a connection dropped before DATA is answered, a row
// deleted before loading, and a forward with no recipient ticked; the last two use a good server
// and fail before any message reaches it.
INSTANTIATE_TEST_SUITE_P(
    Failures, SentFailureTest,
    ::testing::Values(
        SentFailureCase{"ForwardRefused",
                        true,
                        "rcpt=550 5.1.1 No such user",
                        false,
                        {"carol@example.net"},
                        "The mail server answered RCPT TO:<carol@example.net> with \"550 5.1.1 "
                        "No such user\"."},
        SentFailureCase{"SendAgainDropped",
                        false,
                        "data=drop",
                        false,
                        {},
                        "The mail server closed the connection before answering DATA."},
        SentFailureCase{"RowGoneBeforeTheLoad", false, "", true, {}, "Message %1 is not in Sent."},
        SentFailureCase{
            "ForwardWithNoRecipientTicked", true, "", false, {}, "The message has no recipients."}),
    [](const ::testing::TestParamInfo<SentFailureCase>& info) { return info.param.name; });

}  // namespace
