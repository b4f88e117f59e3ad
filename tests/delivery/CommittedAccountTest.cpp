#include <QTcpServer>

#include "DeliveryFixture.h"
#include "PythonServer.h"
#include "delivery/OutboxDelivery.h"

namespace {

// A port of 127.0.0.1 where nothing listens: a send that goes there fails at once.
quint16 closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

class CommittedAccountTest : public DeliveryFixture {
  protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        delivery = std::make_unique<OutboxDelivery>(*store, settings, sending, prompts);
        record(*delivery);
    }

    // The account editor is open and the user has typed over the server, port, login and
    // sender without pressing OK yet.
    void typeInOpenEditor(quint16 port) {
        MailAccounts& accounts = settings.accounts();
        accounts.editorShown();
        EmailAccountType typed = accounts.editorFields();
        typed.SMTPServer = QStringLiteral("127.0.0.1");
        typed.SMTPPort = port;
        typed.SMTPUser = QStringLiteral("half");
        typed.SMTPPassword = QStringLiteral("typed");
        typed.FromEmail = QStringLiteral("typing@example.net");
        accounts.setEditorFields(typed);
    }

    std::unique_ptr<OutboxDelivery> delivery;
};

TEST_F(CommittedAccountTest, EditsNotYetSavedAreNotUsedForSending) {
    PythonServer server(QStringLiteral("aiosmtpd_server.py"), {QStringLiteral("--auth-in-clear")});
    ASSERT_TRUE(server.started()) << server.startError().toStdString();
    useServer(server.port(), true);
    const quint16 nowhere = closedPort();
    ASSERT_NE(nowhere, 0);
    const qint64 first = queue(QStringLiteral("saved account"));
    typeInOpenEditor(nowhere);

    delivery->activate();
    delivery->sendCurrent(first);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_TRUE(prompts.asked().empty()) << prompts.askedTexts().join("|").toStdString();
    const QStringList log = server.log();
    ASSERT_EQ(log.size(), 2) << log.join("|").toStdString();
    EXPECT_EQ(log[0], QStringLiteral("AUTH LOGIN ann ok tls=False"));
    EXPECT_TRUE(log[1].startsWith("MESSAGE 1 from=ann@example.com to=bob@example.org"))
        << log[1].toStdString();

    // OK in the editor saves the typed account, and from then on it is the one sends use.
    settings.accounts().editorClosed(true);
    const qint64 second = queue(QStringLiteral("typed account"));
    prompts.answer(Prompts::Button::Ok);
    delivery->sendCurrent(second);
    ASSERT_TRUE(waitIdle(*delivery));

    EXPECT_EQ(server.log().size(), 2);
    ASSERT_EQ(prompts.askedTexts().size(), 1);
    EXPECT_TRUE(prompts.askedTexts()[0].contains(QString::number(nowhere)))
        << prompts.askedTexts()[0].toStdString();
    EXPECT_EQ(cli(QStringLiteral("SELECT ID FROM Outbox")), QString::number(second));
}

}  // namespace
