#pragma once

#include <unistd.h>
#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>
#include <ostream>

#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "common/ScriptedPrompts.h"
#include "settings/MainStart.h"
#include "settings/Settings.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"
#include "util/ShotwireError.h"

// Readable failure messages for texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The two dialogs as the program makes them at start, over a settings file of the test's own,
// with a stand-in for the mail database's folder change.
class DialogFixture : public SettingsFixture {
  protected:
    // Records the folder changes the dialog asks for and ends in the folder it is told to (the
    // one asked for unless told otherwise); throws when told to fail.
    struct FolderChanger : DataFolderChanger {
        void changeDataFolder(const QString& folder) override {
            changes << folder;
            inUse = endsIn.value_or(folder);
            if (fail) {
                throw ShotwireError(QStringLiteral("Unable to open some data files."));
            }
        }
        QString dataFolder() const override { return inUse; }
        QStringList changes;
        bool fail = false;
        std::optional<QString> endsIn;
        QString inUse;
    };

    // Creates the dialogs and runs the start-up reading (FormCreate, then InitMain's part).
    void start() {
        props.reset();
        editor.reset();
        settings = std::make_unique<Settings>();
        editor = std::make_unique<TfrmEmailProperties>(settings->accounts());
        props = std::make_unique<TfrmProperties>(*settings, *editor, &secrets);
        props->setDataFolderChanger(&folderChanger);
        hotKeys = std::make_unique<QSignalSpy>(props.get(), &TfrmProperties::hotKeyChanged);
        switchedOn = std::make_unique<QSignalSpy>(props.get(), &TfrmProperties::hotKeySwitchedOn);
        restart();
        props->FormCreate(store());
        main = MainStart::InitMain(store(), *settings, *props, programFolder());
        Settings::Values v = settings->values();
        v.dataPath = QStringLiteral("/data/mail/");
        settings->commit(v);
        folderChanger.inUse = v.dataPath;
    }
    // The live documents folder and attachment format, as the main window keeps them.
    QString swFolder() const { return settings->values().swFolder; }
    void setMainValues(const QString& folder, int format) {
        Settings::Values v = settings->values();
        v.swFolder = folder;
        v.format = format;
        settings->commit(v);
    }
    // Program end: the dialog writes everything back.
    bool stop() {
        const bool ok = props->FormDestroy();
        restart();
        return ok;
    }
    MailAccounts& accounts() { return settings->accounts(); }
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
    FolderChanger folderChanger;
    std::unique_ptr<Settings> settings;
    std::unique_ptr<TfrmEmailProperties> editor;
    std::unique_ptr<TfrmProperties> props;
    std::unique_ptr<QSignalSpy> hotKeys;
    std::unique_ptr<QSignalSpy> switchedOn;
    MainStart::Values main;
};
