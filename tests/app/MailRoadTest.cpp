/*
 * Drives one e-mail from the main window to a local SMTP server run by a Python script, through
 * the real address book, Outbox manager and Sent Items manager, then checks what the server saved
 * and what the mail store holds. The MailRoad fixture builds the settings, the main wiring, a mail
 * store with Bob already ticked as a recipient, and the mail windows. It also connects the sending
 * state and Outbox requests to the window. sendThroughOutbox adds a tab with a red callout, sets a
 * subject, adds the legend and triggers Send, while timers click through each modal dialog that
 * opens. The tests then parse the server's message files and count rows in the Outbox and Sent
 * tables.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSettings>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "PythonMessageParser.h"
#include "PythonServer.h"
#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/ComposeWiring.h"
#include "app/EmailPage.h"
#include "app/MailWindows.h"
#include "app/MainActions.h"
#include "app/MainWiring.h"
#include "app/TfrmMain.h"
#include "common/MemoryDataPath.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "compose/TfrmRecipient.h"
#include "compose/TfrmSelectFromList.h"
#include "delivery/SendingState.h"
#include "delivery/TfrmManageOutbox.h"
#include "delivery/TfrmManageSent.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/WindowLayout.h"
#include "util/ColorValue.h"
#include "util/TempFolder.h"

namespace {

// What Python's zipfile and djpeg find in a zip attachment of a received message: one line
// per entry, "name width height".
QStringList zippedPictures(const QString& messageFile) {
    // The script opens each attachment as a zip and pipes every entry through djpeg to get a PNM
    // image. It takes width and height from the header and counts pixels whose first channel is
    // above 150 while the other two are below 110. It prints "red" once that count reaches 40.
    const QString script = QStringLiteral(R"(
import email, email.policy, io, subprocess, sys, zipfile
msg = email.message_from_bytes(open(sys.argv[1], "rb").read(), policy=email.policy.default)
for part in msg.iter_attachments():
    archive = zipfile.ZipFile(io.BytesIO(part.get_payload(decode=True)))
    for name in archive.namelist():
        ppm = subprocess.run(["djpeg", "-pnm"], input=archive.read(name), capture_output=True,
                             check=True).stdout
        width, height = ppm.split()[1:3]
        # The callout's line is the only red in a white picture.
        pixels = ppm.split(maxsplit=4)[4]
        reds = sum(1 for i in range(0, len(pixels) - 2, 3)
                   if pixels[i] > 150 and pixels[i + 1] < 110 and pixels[i + 2] < 110)
        print(name, width.decode(), height.decode(), "red" if reds >= 40 else "no red")
)");
    QProcess python;
    // If python3 cannot start, standard output stays empty and the list comes back empty, so the
    // callers' comparisons fail instead of waiting; waitForFinished bounds the run at thirty
    // seconds.
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, messageFile});
    python.waitForFinished(30000);
    return QString::fromUtf8(python.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// Returns -1 when the query yields no row, for example for a table that does not exist, so a
// failed count never reads as an empty table.
int rowsIn(TSWDM& store, const QString& table) {
    QSqlQuery query(store.database().handle());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM ") + table);
    return query.next() ? query.value(0).toInt() : -1;
}

// The road from the main window to the server, through the real windows: a tab with a callout,
// a recipient ticked in the address book, Send, the Outbox manager's Send, Sent Items.
class MailRoad : public ::testing::Test {
  protected:
    // An ASSERT here ends SetUp early and leaves the later pointers null. The server is checked
    // first because its port goes into the account below.
    void SetUp() override {
        ASSERT_TRUE(server.started()) << server.startError().toStdString();
        registry = std::make_unique<SettingsStore>(
            std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
        editor = std::make_unique<TfrmEmailProperties>(settings.accounts());
        wiring = std::make_unique<MainWiring>(settings, registry.get());
        window = &wiring->window();
        ASSERT_TRUE(wiring->InitMain(*editor, nullptr));
        // After the start, which reads the (empty) settings file.
        EmailAccountType account;
        // The account targets the local Python server on the port it reports, with
        // SmtpSecurity::None, so delivery is plain SMTP to 127.0.0.1.
        account.SMTPServer = QStringLiteral("127.0.0.1");
        account.SMTPPort = server.port();
        account.Security = SmtpSecurity::None;
        account.FromName = QStringLiteral("Ann Sender");
        account.FromEmail = QStringLiteral("ann@example.com");
        settings.accounts().setAccounts({QStringLiteral("Test")}, {account}, 0);

        // The store's database lives under dir/data and is created and opened before Bob's row
        // goes in with Selected = 1, so the address book opens with him already ticked.
        QDir().mkpath(dir.file("data"));
        store = std::make_unique<TSWDM>(prompts, dataPath, TempFolder::TempFolderPath());
        store->database().connect(dir.file("data"));
        store->database().create();
        ASSERT_TRUE(store->openTables());
        QSqlQuery tick(store->database().handle());
        ASSERT_TRUE(
            tick.exec(QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) "
                                     "VALUES ('Bob', 'bob@example.org', 1)")));
        book = std::make_unique<TfrmRecipient>(*store);
        // Attaching the store and book lets Send ask the address book for recipients. Handing over
        // the fixture's own selection dialog lets the legend timer find and accept it.
        wiring->compose().attachStore(*store, *book);
        wiring->setSelectionDialog(&select);
        layouts = std::make_unique<WindowLayout>(*registry);
        MainActions* actions = window->actions();
        using C = CommandState::Command;
        // The Outbox command is passed both as its toolbar button and as its menu item, followed
        // by the Sent button.
        const MailWindows::Commands commands{
            {actions->action(C::ManageOutboxButton), actions->action(C::EmailManageOutbox)},
            actions->action(C::ManageSentButton)};
        mail =
            std::make_unique<MailWindows>(*store, settings, *registry, *layouts, prompts, commands);
        // Without the second connection, the compose side's request to manage the Outbox would
        // open nothing, and the driver in sendThroughOutbox would never see the manager.
        QObject::connect(&mail->sending(), &SendingState::changed, window, &TfrmMain::setSending);
        QObject::connect(&wiring->compose(), &ComposeWiring::manageOutboxRequested, mail.get(),
                         &MailWindows::showOutbox);
    }

    void addTabWithCallout() {
        TImageTab& tab = wiring->pages().addTab(QStringLiteral("screen01"));
        // A plain white 320 by 200 picture with one callout styled in red. Redraw renders the
        // callout into Image, and that red is what zippedPictures later finds in the zipped JPEG.
        tab.CleanImage = QImage(320, 200, QImage::Format_RGB32);
        tab.CleanImage.fill(Qt::white);
        tab.Image = tab.CleanImage;
        tab.FileName = dir.file("screen01.sw");
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(200, 40), QPoint(60, 120), QStringLiteral("Save button"),
            CommentStyle{2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite,
                         QStringLiteral("DejaVu Sans"), 10}));
        tab.Redraw();
        wiring->pages().activateTab(0);
    }

    // Outbox row count taken when the manager first appears; it stays -1 if the manager never
    // shows.
    int outboxRowsWhenShown = -1;

    // A tab with a callout, Send, the address book closed with OK on Bob's tick, the Outbox
    // manager's Send; true once the manager has closed after the server took the message.
    bool sendThroughOutbox() {
        addTabWithCallout();
        window->emailPage()->edSubject()->setText(QStringLiteral("Report 3-B (final)"));
        // The legend line comes from the program's own command; its selection dialog is
        // confirmed with every callout checked.
        QTimer confirm;
        // The legend command runs the selection dialog modally, so this 20 ms timer accepts it
        // from inside that loop. The timer is stopped as soon as trigger returns.
        QObject::connect(&confirm, &QTimer::timeout, [this] {
            if (select.isVisible())
                select.accept();
        });
        confirm.start(20);
        window->actions()->action(CommandState::Command::AddLegendButton)->trigger();
        confirm.stop();
        // The recipient list is empty until the address book gives it: the build asks, the
        // book opens and is closed with OK on Bob's tick.
        prompts.answer(Prompts::Button::Ok);
        bool sentFromOutbox = false;
        QTimer driver;
        // On each tick: accept the address book if it is open. Click the Outbox manager's Send
        // once, on its first appearance, recording the row count. Then click Close once the server
        // holds a message and Close is enabled again.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            if (book->isVisible()) {
                book->accept();
            }
            TfrmManageOutbox* outbox = mail->outbox();
            if (outbox->isVisible() && !sentFromOutbox) {
                outboxRowsWhenShown = rowsIn(*store, QStringLiteral("Outbox"));
                sentFromOutbox = true;
                outbox->bnSend()->click();
            } else if (outbox->isVisible() && !server.messageFiles().isEmpty() &&
                       outbox->bnClose()->isEnabled()) {
                outbox->bnClose()->click();
            }
        });
        driver.start(50);
        // Send opens its dialogs modally, so the driver timer does the clicking; the wait then
        // allows up to sixty seconds for the manager to close after its Send.
        window->actions()->action(CommandState::Command::SendButton)->trigger();
        return QTest::qWaitFor([&] { return sentFromOutbox && !mail->outbox()->isVisible(); },
                               60000);
    }

    // Members are destroyed in reverse order, so the mail windows, layouts and wiring go before
    // the store, the settings and the temporary folder they use.
    TempDir dir;
    PythonServer server{QStringLiteral("aiosmtpd_server.py"), {}};
    ScriptedPrompts prompts;
    MemoryDataPath dataPath;
    Settings settings;
    std::unique_ptr<SettingsStore> registry;
    std::unique_ptr<TfrmEmailProperties> editor;
    std::unique_ptr<MainWiring> wiring;
    TfrmMain* window = nullptr;
    std::unique_ptr<TSWDM> store;
    std::unique_ptr<TfrmRecipient> book;
    // The selection dialog is a plain member, so it exists before SetUp hands its address to the
    // wiring.
    TfrmSelectFromList select;
    std::unique_ptr<WindowLayout> layouts;
    std::unique_ptr<MailWindows> mail;
};

TEST_F(MailRoad, SendQueuesTheMessageAndTheOutboxDeliversIt) {
    ASSERT_TRUE(sendThroughOutbox());

    // The missing-recipients notice is the only prompt shown during the whole send.
    EXPECT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Message recipients not defined.")});
    EXPECT_EQ(outboxRowsWhenShown, 1) << "the Outbox manager shows the queued message";
    ASSERT_EQ(server.messageFiles().size(), 1);
    const QJsonObject message = PythonMessageParser::parse(server.messageFiles().front());
    EXPECT_EQ(message["subject"].toString(), "Report 3-B (final)");
    EXPECT_EQ(message["to"].toArray().first().toArray().at(1).toString(), "bob@example.org");
    // Each legend entry starts on a line of its own.
    const QJsonArray body = message["body_lines"].toArray();
    EXPECT_EQ(body.at(0).toString(), QString());
    EXPECT_EQ(body.at(1).toString(), "1. (screen01) : Save button");
    const QJsonArray attachments = message["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 1);
    // The zip is named from the subject with spaces, hyphen and parentheses dropped: "Report 3-B
    // (final)" becomes "Report3Bfinal.zip".
    EXPECT_EQ(attachments.first().toObject()["filename"].toString(), "Report3Bfinal.zip");
    EXPECT_EQ(zippedPictures(server.messageFiles().front()),
              QStringList{QStringLiteral("screen01.jpg 320 200 red")});
    // After delivery the queued row leaves Outbox and one row appears in Sent.
    EXPECT_EQ(rowsIn(*store, QStringLiteral("Outbox")), 0);
    EXPECT_EQ(rowsIn(*store, QStringLiteral("Sent")), 1) << "moved to Sent Items";
}

TEST_F(MailRoad, SentItemsSendsTheMessageAgainAndForwardsIt) {
    ASSERT_TRUE(sendThroughOutbox());
    // With a recipient chooser set, Forward can open the address book to pick its recipients.
    mail->setRecipientChooser(book.get());
    // Send again, then Forward: each asks first; Forward then opens the address book.
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Yes);
    enum class Step { SendAgain, Forward, Close, Done } step = Step::SendAgain;
    QTimer driver;
    QObject::connect(&driver, &QTimer::timeout, [&] {
        // The Sent manager is found as the active modal widget, because showSent below blocks
        // until it closes.
        auto* sent = qobject_cast<TfrmManageSent*>(QApplication::activeModalWidget());
        if (book->isVisible()) {
            book->accept();
            return;
        }
        if (!sent || !sent->bnClose()->isEnabled()) {
            return;  // not open yet, or still sending
        }
        // Each step waits for the server's count of saved messages. Send again starts from the one
        // message already delivered, Forward waits for two and Close for three.
        const qsizetype received = server.messageFiles().size();
        if (step == Step::SendAgain) {
            step = Step::Forward;
            sent->bnSend()->click();
        } else if (step == Step::Forward && received == 2) {
            step = Step::Close;
            // Queued: the address book's own loop must not run inside this timer's call, which
            // would hold the timer back.
            QTimer::singleShot(0, sent->bnForward(), &QToolButton::click);
        } else if (step == Step::Close && received == 3) {
            step = Step::Done;
            sent->bnClose()->click();
        }
    });
    driver.start(50);
    // showSent returns only after the driver has clicked Close at step Close, so step is Done here
    // unless the manager was closed some other way.
    mail->showSent();  // modal: returns once the driver closed it
    driver.stop();

    ASSERT_EQ(step, Step::Done);
    ASSERT_EQ(server.messageFiles().size(), 3);
    const QJsonObject again = PythonMessageParser::parse(server.messageFiles()[1]);
    const QJsonObject forwarded = PythonMessageParser::parse(server.messageFiles()[2]);
    EXPECT_EQ(again["subject"].toString(), "Report 3-B (final)");
    EXPECT_EQ(forwarded["subject"].toString(), "Fwd: Report 3-B (final)");
    EXPECT_EQ(forwarded["to"].toArray().first().toArray().at(1).toString(), "bob@example.org");
    for (const QString& file : {server.messageFiles()[1], server.messageFiles()[2]}) {
        EXPECT_EQ(zippedPictures(file), QStringList{QStringLiteral("screen01.jpg 320 200 red")})
            << "the attachment goes out again from the Sent copy";
    }
    // Two rows means sending again left Sent at its single row, and only the forwarded copy was
    // added.
    EXPECT_EQ(rowsIn(*store, QStringLiteral("Sent")), 2) << "the forwarded copy joins Sent";
}

}  // namespace
