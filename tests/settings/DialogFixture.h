#pragma once

#include <unistd.h>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "common/ScriptedPrompts.h"
#include "settings/MainStart.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"
#include "util/ShotwireError.h"

// The two dialogs as the program makes them at start, over a settings file of the test's own,
// with a stand-in for the main window's folder, format and data folder.
class DialogFixture : public SettingsFixture {
  protected:
    void TearDown() override { TfrmProperties::AccountPromptPending = false; }

    // Creates the dialogs and runs the start-up reading (FormCreate, then InitMain's part).
    void start() {
        props.reset();
        editor = std::make_unique<TfrmEmailProperties>();
        props = std::make_unique<TfrmProperties>(*editor, &secrets);
        hotKeys = std::make_unique<QSignalSpy>(props.get(), &TfrmProperties::hotKeyChanged);
        switchedOn = std::make_unique<QSignalSpy>(props.get(), &TfrmProperties::hotKeySwitchedOn);
        TfrmProperties::MainWindowLink link;
        link.swFolder = [this] { return swFolder; };
        link.setSWFolder = [this](const QString& f) { swFolder = f; };
        link.format = [this] { return format; };
        link.dataFolder = [this] { return dataFolder; };
        link.changeDataFolder = [this](const QString& f) {
            dataFolderChanges << f;
            if (failDataFolderChange) {
                throw ShotwireError(QStringLiteral("Unable to open some data files."));
            }
            dataFolder = f;
        };
        props->setMainWindowLink(link);
        restart();
        props->FormCreate(store());
        main = MainStart::InitMain(store(), *props, programFolder());
        swFolder = main.swFolder;
        format = main.format;
    }
    // Program end: the dialog writes everything back.
    bool stop() {
        const bool ok = props->FormDestroy();
        restart();
        return ok;
    }
    MailAccounts& accounts() { return editor->accounts(); }
    QString programFolder() const { return dir().file(QStringLiteral("program")); }

    // Closes the dialog with OK or Cancel once it is shown (also when it runs modally).
    static void closeWhenShown(QDialog* dialog, bool accept) {
        auto* timer = new QTimer(dialog);
        QObject::connect(timer, &QTimer::timeout, dialog, [dialog, accept, timer] {
            if (dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                accept ? dialog->accept() : dialog->reject();
            }
        });
        timer->start(5);
    }
    // Shows the Properties dialog the way its callers do, without a nested event loop.
    void open(int tabs = TfrmProperties::AllTabs) {
        props->showTabs(tabs);
        props->show();
        QTest::qWait(20);  // lets FormActivate run
    }

    ScriptedPrompts prompts;
    FakeSecretStore secrets;
    std::unique_ptr<TfrmEmailProperties> editor;
    std::unique_ptr<TfrmProperties> props;
    std::unique_ptr<QSignalSpy> hotKeys;
    std::unique_ptr<QSignalSpy> switchedOn;
    MainStart::Values main;
    QString swFolder;
    int format = 1;
    QString dataFolder = QStringLiteral("/data/mail/");
    QStringList dataFolderChanges;
    bool failDataFolderChange = false;
};
