/*
 * Tests what happens when the SMTP server has the whole message but closes the connection before
 * answering its end. The message must stay in the Outbox, carry a persisted "delivered" mark that
 * survives a restart, and go out again only after a Yes to a question. The fixture runs once with
 * finished messages moved to Sent and once with them deleted; SetUp applies that setting before
 * building the OutboxDelivery. ScriptedPrompts answers are queued in order, and each step checks
 * the asked texts by position, so the order of prompts matters.
 */
#include <QFile>

#include "DeliveryFixture.h"
#include "PythonServer.h"
#include "delivery/OutboxDelivery.h"

namespace {

// The question asked before sending again a message already marked as delivered; later checks
// compare askedTexts entries against it.
const QString kQuestion = QStringLiteral("This message was already delivered; send it again?");

// One test parameter: moveToSent selects the finish setting, and ledgerWord is the finish word
// expected in the ledger's third tab-separated field.
struct FinishCase {
    bool moveToSent;
    const char* ledgerWord;  // how the record names the finish
};

class UnansweredDeliveryTest : public DeliveryFixture,
                               public ::testing::WithParamInterface<FinishCase> {
  protected:
    // The move-to-Sent setting is applied before OutboxDelivery is built, so every send in the
    // test sees the parameter; restart() does not call record, so the test calls it after each
    // rebuild.
    void SetUp() override {
        DeliveryFixture::SetUp();
        setMoveToSentItems(GetParam().moveToSent);
        delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
        record(*delivery);
    }

    // The delivery is destroyed before the store because it was built with a reference to *store;
    // the new TSWDM opens the same data folder, so only state written to disk survives.
    void restart() {
        delivery.reset();
        store.reset();
        dataPath.value = data.path();
        store = std::make_unique<TSWDM>(prompts, dataPath, temp.path());
        store->open();
        delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
    }

    // Messages the server read to the final ".", whatever it answered.
    static int received(const PythonServer& server) {
        // Counts log lines starting with "<message ", one per message read to its end, including
        // the first one whose connection was dropped.
        int count = 0;
        for (const QString& line : server.log()) {
            count += line.startsWith(QStringLiteral("<message ")) ? 1 : 0;
        }
        return count;
    }

    // A missing ledger yields the single field "<missing>", so index checks fail with a readable
    // value instead of on an empty list. Field 0 is the message ID, field 1 is not checked, and
    // fields 2 onward are the finish word and "unconfirmed".
    QStringList ledgerFields() const {
        QFile file(data.file(QStringLiteral("Shotwire-delivered.txt")));
        if (!file.open(QIODevice::ReadOnly)) {
            return {QStringLiteral("<missing>")};
        }
        return QString::fromLatin1(file.readAll()).trimmed().split(QLatin1Char('\t'));
    }

    std::unique_ptr<OutboxDelivery> delivery;
};

}  // namespace

TEST_P(UnansweredDeliveryTest, AMessageTheServerHadWholeStaysMarkedAndGoesAgainOnlyOnYes) {
    // The script drops the connection at the end of the message, and only once, so the first
    // transfer goes unanswered and every later one succeeds.
    PythonServer server(QStringLiteral("scripted_smtp_server.py"),
                        {"--fail", "end=drop", "--fail-times", "1"});
    ASSERT_TRUE(server.started());
    useServer(server.port());
    // Only id is sent by sendCurrent; other is queued so that Send All later has something besides
    // the marked message.
    const qint64 id = queue("one", {pattern(100, 1)});
    const qint64 other = queue("two");
    // Ok dismisses the error message shown after the dropped connection.
    prompts.answer(Prompts::Button::Ok);

    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));

    // The server read the marked message whole exactly once, yet both IDs stay in the Outbox in
    // queue order and Sent stays empty.
    EXPECT_EQ(received(server), 1);
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"),
              QStringLiteral("%1 %2").arg(id).arg(other));
    EXPECT_EQ(cli("SELECT count(*) FROM Sent"), "0");
    EXPECT_EQ(ledgerFields().value(0), QString::number(id));
    // mid(2) skips the ID and the unchecked second field.
    EXPECT_EQ(ledgerFields().mid(2), (QStringList{GetParam().ledgerWord, "unconfirmed"}));
    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_EQ(prompts.askedTexts().first(),
              "The mail server closed the connection before answering the end of the message.\r"
              "The server had the whole message, so it may have been delivered: it stays in the "
              "Outbox, and Shotwire will ask before sending it again.");
    // The only prompt so far is of Error kind, not a question.
    EXPECT_EQ(prompts.asked().front().message.kind, Prompts::Kind::Error);

    // A restart neither forgets it nor takes it for delivered.
    restart();
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"),
              QStringLiteral("%1 %2").arg(id).arg(other));
    // wasDelivered reads the mark from the reopened store, so the mark is persisted and not held
    // only in memory.
    EXPECT_TRUE(store->wasDelivered(id));
    record(*delivery);

    // No, to Send and to Send All: nothing of it goes out again; Send All goes on.
    prompts.answer(Prompts::Button::No);
    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));
    prompts.answer(Prompts::Button::No);
    delivery->sendAll();
    ASSERT_TRUE(waitIdle(*delivery));
    EXPECT_EQ(prompts.askedTexts().mid(1), (QStringList{kQuestion, kQuestion}));
    // Two messages read so far: the dropped first transfer and other; nothing of id went out
    // again.
    EXPECT_EQ(received(server), 2) << "only the other message";
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"), QString::number(id));

    // Yes: it goes out and finishes like any sent message.
    prompts.answer(Prompts::Button::Yes);
    delivery->sendCurrent(id);
    ASSERT_TRUE(waitIdle(*delivery));
    // The Yes answers the third question; the texts from index 3 hold just that one.
    EXPECT_EQ(prompts.askedTexts().mid(3), QStringList{kQuestion});
    EXPECT_EQ(received(server), 3);
    // Three messages were read but only two stored, because the dropped first transfer left no
    // message file.
    EXPECT_EQ(server.messageFiles().size(), 2);
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "0");
    // The delete finish leaves Sent empty, and the expected text is then an empty QString.
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM (SELECT ID FROM Sent ORDER BY ID)"),
              GetParam().moveToSent ? QStringLiteral("%1 %2").arg(id).arg(other) : QString());
    // Every queued answer was consumed, so no expected prompt was skipped.
    EXPECT_TRUE(prompts.allAnswersUsed());
}

// The name generator gives the two instances the suffixes MoveToSent and Delete.
INSTANTIATE_TEST_SUITE_P(Finishes, UnansweredDeliveryTest,
                         ::testing::Values(FinishCase{true, "move"}, FinishCase{false, "delete"}),
                         [](const auto& info) {
                             return std::string(info.param.moveToSent ? "MoveToSent" : "Delete");
                         });
