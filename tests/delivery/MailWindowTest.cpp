/*
 * Tests of the Outbox and Sent windows: their controls, column layout and titles, how the layout
 * is saved to and restored from an INI file, which actions are refused while a send runs,
 * double-click opening, and deleting rows. Each test builds its windows from parts(): the store, a
 * SettingsStore over the INI file in its own temporary folder, the scripted prompts and a
 * RecordingOpener that notes open requests without opening anything. Layout is checked on screen
 * through the grid header and in the file through stored(), which reads the INI file directly.
 */
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "DeliveryFixture.h"
#include "PythonServer.h"
#include "delivery/MessageOpener.h"
#include "delivery/OutboxDelivery.h"
#include "delivery/SentDelivery.h"
#include "delivery/TfrmManageOutbox.h"
#include "delivery/TfrmManageSent.h"
#include "mailstore/MailTableModel.h"
#include "settings/SettingsStore.h"

namespace {

class RecordingOpener : public MessageOpener {
  public:
    // Notes each request as text, e.g. "Outbox 12 editable" or "Sent 7 read-only".
    void openMessage(TSWDM::MailTable table, qint64 id, bool readOnly, QWidget*) override {
        opened << QStringLiteral("%1 %2 %3")
                      .arg(table == TSWDM::MailTable::Outbox ? "Outbox" : "Sent")
                      .arg(id)
                      .arg(readOnly ? "read-only" : "editable");
    }
    QStringList opened;
};

class MailWindowTest : public DeliveryFixture {
  protected:
    void SetUp() override {
        DeliveryFixture::SetUp();
        // The layout INI file lives in its own temporary folder, so each test starts with no
        // stored layout.
        auto ini =
            std::make_unique<QSettings>(layoutFile.file("shotwire.conf"), QSettings::IniFormat);
        layoutStore = std::make_unique<SettingsStore>(std::move(ini));
        ASSERT_TRUE(layoutStore->createKey());
        // Port 25 is only a stored setting: no test that sends uses it, since the send test calls
        // useServer again with its own server's port.
        useServer(25);  // activation finds a server and asks nothing
    }

    MailGridWindow::Parts parts() { return {*store, *layoutStore, prompts, &opener}; }

    // The shown columns' field names in their on-screen order, with their widths.
    static QStringList columns(MailGridWindow& window) {
        QStringList shown;
        QHeaderView* header = window.DBGrid1()->horizontalHeader();
        // Walks the header in visual order and maps each position to its model column, so moved
        // columns appear where the user sees them, e.g. "Subject=222".
        for (int visual = 0; visual < header->count(); ++visual) {
            const int column = header->logicalIndex(visual);
            if (!header->isSectionHidden(column)) {
                shown << QStringLiteral("%1=%2")
                             .arg(window.model()->gridFieldName(column))
                             .arg(header->sectionSize(column));
            }
        }
        return shown;
    }

    QString stored(const QString& name) const {
        // Reads the file through a separate QSettings rather than layoutStore, so a value counts
        // only once it has reached the file.
        QSettings ini(layoutFile.file("shotwire.conf"), QSettings::IniFormat);
        return ini.value(QStringLiteral("Common/") + name).toString();
    }

    TempDir layoutFile;
    std::unique_ptr<SettingsStore> layoutStore;
    RecordingOpener opener;
};

TEST_F(MailWindowTest, OutboxWindowHasItsControlsColumnsAndTitles) {
    queue("one", {pattern(2048, 1)});
    TfrmManageOutbox window(parts(), settings, sending);
    EXPECT_EQ(window.windowTitle(), "Manage Outbox");
    EXPECT_EQ(window.size(), QSize(640, 462));
    EXPECT_EQ(window.minimumSize(), QSize(640, 400));
    EXPECT_EQ(window.bnSend()->toolTip(), "Send");
    EXPECT_EQ(window.bnSendAll()->text(), "A");
    EXPECT_TRUE(window.bnSendAll()->font().bold());
    EXPECT_EQ(window.bnSendAll()->toolTip(), "Send all messages");
    EXPECT_FALSE(window.bnCancel()->isEnabled());
    EXPECT_EQ(window.bnClose()->toolTip(), "Close");
    window.show();
    EXPECT_EQ(window.splitter()->sizes().value(0), 265);
    // The field named Too has the title To, as the next check shows.
    EXPECT_EQ(columns(window).mid(0, 4),
              (QStringList{"From=100", "Too=100", "Subject=293", "Date=92"}));
    QStringList titles;
    for (int c = 0; c < window.model()->columnCount(); ++c) {
        if (!window.DBGrid1()->isColumnHidden(c)) {
            titles << window.model()->headerData(c, Qt::Horizontal).toString();
        }
    }
    EXPECT_EQ(titles, (QStringList{"From", "To", "Subject", "Date", "Size"}));
    const int size = window.model()->fieldIndex("Size");
    // 2048 bytes of attachment plus the body's two lines with their line ends.
    EXPECT_EQ(window.model()->index(0, size).data().toString(), "2KB");
    for (QWidget* child : window.findChildren<QWidget*>()) {
        // Every tool button, grid and text box must carry an accessible name; child widgets whose
        // names start with qt_ are skipped.
        if (!child->objectName().startsWith("qt_") &&  // the toolbar's own overflow button
            (qobject_cast<QToolButton*>(child) || qobject_cast<QTableView*>(child) ||
             qobject_cast<QPlainTextEdit*>(child))) {
            EXPECT_FALSE(child->accessibleName().isEmpty())
                << child->metaObject()->className() << " " << child->objectName().toStdString();
        }
    }
}

TEST_F(MailWindowTest, AMovedAndResizedColumnComesBack) {
    int divider = 0;
    {
        TfrmManageSent window(parts(), settings, sending, nullptr);
        window.show();
        QHeaderView* header = window.DBGrid1()->horizontalHeader();
        const int subject = window.model()->fieldIndex("Subject");
        // Moves Subject to the visual position From held, i.e. to the front, then widens it to
        // 222.
        header->moveSection(header->visualIndex(subject),
                            header->visualIndex(window.model()->fieldIndex("From")));
        header->resizeSection(subject, 222);
        window.splitter()->setSizes({100, 400});
        divider = window.splitter()->sizes().value(0);
        // The divider has to differ from the default 265, or restoring it would prove nothing.
        ASSERT_NE(divider, 265);
        window.close();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_EQ(stored("SentForm DBColumn Field 0"), "Subject");
    EXPECT_EQ(stored("SentForm DBColumn Width 0"), "222");
    // After the move the Sent window's fifth stored column is SizeInKB at width 77.
    EXPECT_EQ(stored("SentForm DBColumn Field 4"), "SizeInKB");
    EXPECT_EQ(stored("SentForm DBColumn Width 4"), "77");
    EXPECT_EQ(stored("SentForm Splitter Position"), QString::number(divider));

    TfrmManageSent again(parts(), settings, sending, nullptr);
    again.show();
    EXPECT_EQ(columns(again),
              (QStringList{"Subject=222", "From=100", "Too=100", "Date=86", "SizeInKB=77"}));
    EXPECT_EQ(again.splitter()->sizes().value(0), divider);
}

TEST_F(MailWindowTest, AStoredFieldThatMatchesNoColumnLeavesTheOrder) {
    // Position 0 names no column and is skipped; position 1 names Date with width 150.
    layoutStore->writeString("Common/OutboxForm DBColumn Field 0", "Nothing");
    layoutStore->writeString("Common/OutboxForm DBColumn Field 1", "Date");
    layoutStore->writeInteger("Common/OutboxForm DBColumn Width 1", 150);
    TfrmManageOutbox window(parts(), settings, sending);
    window.show();
    const QStringList shown = columns(window);
    // "Date" is the first match from position 1 on and moves there; the rest keep their order.
    EXPECT_EQ(shown.mid(0, 4), (QStringList{"From=100", "Date=150", "Too=100", "Subject=293"}));
}

TEST_F(MailWindowTest, WhileSendingTheWindowRefusesEverythingButCancel) {
    PythonServer server(QStringLiteral("aiosmtpd_server.py"), {});
    ASSERT_TRUE(server.started());
    useServer(server.port());
    // 6 << 20 is 6291456 bytes, enough that the progress signal reports values strictly between 0
    // and 100 while this message goes out.
    queue("big", {pattern(6 << 20, 1)});
    queue("small", {pattern(100, 2)});
    // A row already in Sent, so the Sent window has something its send and forward actions could
    // act on.
    queue("sent", {}, TSWDM::MailTable::Sent);
    TfrmManageOutbox window(parts(), settings, sending);
    record(window.delivery());
    window.show();
    TfrmManageSent sent(parts(), settings, sending, nullptr);
    record(sent.delivery());

    QStringList during;
    bool checked = false;
    QObject::connect(&window.delivery(), &MailSender::progressChanged, [&](int percent) {
        // Acts only once, on the first progress value strictly between 0 and 100, while the send
        // is surely under way.
        if (checked || percent <= 0 || percent >= 100) {
            return;
        }
        checked = true;
        // Tries every send, forward, open, close and delete path on both windows mid-send; the
        // later checks expect none of them to open a message, raise a prompt or close the window.
        window.bnSendClick();
        window.bnSendAllClick();
        sent.bnSendClick();
        sent.bnForwardClick();
        window.DBGrid1DblClick();
        window.close();
        window.reject();
        QTest::keyClick(window.DBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
        window.navigatorAction("navDelete")->trigger();
        during << (window.isVisible() ? "visible" : "hidden")
               << (window.navigatorAction("navNext")->isEnabled() ? "nav" : "no nav")
               << (window.DBGrid1()->isEnabled() ? "grid" : "no grid")
               << (window.bnClose()->isEnabled() ? "close" : "no close")
               << (window.bnCancel()->isEnabled() ? "cancel" : "no cancel");
    });

    window.bnSendAllClick();
    ASSERT_TRUE(waitIdle(window.delivery()));

    ASSERT_TRUE(checked);
    EXPECT_EQ(during, (QStringList{"visible", "no nav", "no grid", "no close", "cancel"}));
    EXPECT_TRUE(prompts.asked().empty()) << prompts.askedTexts().join("|").toStdString();
    EXPECT_TRUE(opener.opened.isEmpty());
    // Both queued messages reach the server once each, whatever was clicked during the send.
    EXPECT_EQ(server.messageFiles().size(), 2);
    // The row already in Sent comes first, followed by the two sent messages in queue order.
    EXPECT_EQ(cli("SELECT group_concat(Subject, ' ') FROM Sent"), "sent big small");
    EXPECT_TRUE(window.navigatorAction("navNext")->isEnabled());
    EXPECT_TRUE(window.bnClose()->isEnabled());
    EXPECT_EQ(window.RzProgressBar1()->value(), 0);  // back to 0 after the last message too
    // The status box must say each message was moved to Sent Items.
    EXPECT_TRUE(window.mmStatus()->toPlainText().contains("Moved to \"Sent Items\"\n"));
    window.close();
    EXPECT_FALSE(window.isVisible());
}

TEST_F(MailWindowTest, DoubleClickOpensOutboxEditableAndSentReadOnly) {
    const qint64 queued = queue("queued");
    const qint64 done = queue("done", {}, TSWDM::MailTable::Sent);
    TfrmManageOutbox outbox(parts(), settings, sending);
    // The Outbox opens its current row editable; the Sent window below opens its row read-only.
    outbox.DBGrid1DblClick();
    TfrmManageSent sent(parts(), settings, sending, nullptr);
    sent.DBGrid1DblClick();
    EXPECT_EQ(opener.opened, (QStringList{QStringLiteral("Outbox %1 editable").arg(queued),
                                          QStringLiteral("Sent %1 read-only").arg(done)}));
    store->deleteRow(TSWDM::MailTable::Sent, done);
    sent.refreshRows();
    // With the Sent table empty after refreshRows there is no current row, so the count of opens
    // stays at 2.
    sent.DBGrid1DblClick();  // no rows: nothing to open
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST_F(MailWindowTest, CtrlDeleteAsksAndTheNavigatorDeletesAtOnce) {
    const qint64 first = queue("first", {pattern(10, 1)});
    const qint64 second = queue("second", {pattern(10, 2)});
    const qint64 third = queue("third", {pattern(10, 3)});
    TfrmManageOutbox window(parts(), settings, sending);
    window.show();
    ASSERT_TRUE(window.selectId(second));

    // The first Ctrl+Delete is answered Cancel, so the confirmation must appear and all three rows
    // must stay.
    prompts.answer(Prompts::Button::Cancel);
    QTest::keyClick(window.DBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(prompts.askedTexts(), QStringList{"Delete record?"});
    EXPECT_EQ(prompts.asked()[0].message.buttons,
              (QList<Prompts::Button>{Prompts::Button::Ok, Prompts::Button::Cancel}));
    EXPECT_EQ(cli("SELECT count(*) FROM Outbox"), "3");

    prompts.answer(Prompts::Button::Ok);
    QTest::keyClick(window.DBGrid1(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"),
              QStringLiteral("%1 %2").arg(first).arg(third));
    // Deleting a message also deletes its attachment rows.
    EXPECT_EQ(cli(QStringLiteral("SELECT count(*) FROM Attachment WHERE EmailID = %1").arg(second)),
              "0");

    window.navigatorAction("navFirst")->trigger();
    EXPECT_EQ(window.currentId(), first);
    // The navigator's delete asks nothing, so the prompt count stays at the two from the
    // Ctrl+Delete presses.
    window.navigatorAction("navDelete")->trigger();
    EXPECT_EQ(cli("SELECT group_concat(ID, ' ') FROM Outbox"), QString::number(third));
    EXPECT_EQ(prompts.asked().size(), 2u);
    EXPECT_EQ(window.recordLabel()->text(), "1 of 1");
}

}  // namespace
