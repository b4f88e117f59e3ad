/*
 * Drives the Properties dialog's data-path field end to end and checks that every record of the
 * data folder agrees with where the mail store ended up. Program builds the parts in start-up
 * order: a database in the folder old, the settings pointing at it, the store opened through
 * SettingsDataPath, and then the dialog given a MailFolderChanger over the store. Each case
 * prepares the typed folder, scripts the prompt answers and presses OK. It then checks the store,
 * the settings, the edit field and the file that the next start reads.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QSettings>
#include <QTest>
#include <functional>
#include <memory>
#include <ostream>

#include "app/MailFolderChanger.h"
#include "app/SettingsDataPath.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "mailstore/MailDatabase.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"

// Readable failure messages for texts.
static void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

namespace {

// Creates the folder and a new mail database in it; a failed ASSERT returns only from this helper.
void makeDatabase(const QString& folder) {
    ASSERT_TRUE(QDir().mkpath(folder));
    MailDatabase db;
    db.connect(folder);
    ASSERT_TRUE(db.create());
}

// The program as it starts: the settings file, the mail store opened from its "DataPath", and
// the Properties dialog moving the store through the same changer as the program.
struct Program {
    // The database is made and DataPath is committed before store.open, which gets its folder
    // through dataPath, and the changer is attached to the dialog last.
    explicit Program(const TempDir& dir)
        : ini(dir.file(QStringLiteral("Shotwire.conf"))),
          oldFolder(dir.file(QStringLiteral("old"))) {
        makeDatabase(oldFolder);
        props.FormCreate(registry);
        Settings::Values v = settings.values();
        v.dataPath = oldFolder;
        settings.commit(v);
        store.open();
        props.setDataFolderChanger(&changer);
    }

    // Types the folder on the Paths tab and presses OK.
    void changeTo(const QString& folder) {
        props.showTabs(TfrmProperties::Paths);
        props.show();
        QTest::qWait(20);
        props.edDataPath->setText(folder);
        // Accepting runs the folder change through the changer, and each question it asks takes
        // the next scripted answer.
        props.accept();
    }

    // What the next start reads: the file as the dialog writes it at program end.
    QString storedDataPath() {
        // FormDestroy hands the dialog's values to the registry and flush writes them to the ini
        // file, so the value read back is what the next start would find.
        EXPECT_TRUE(props.FormDestroy());
        EXPECT_TRUE(registry.flush());
        return QSettings(ini, QSettings::IniFormat).value(QStringLiteral("DataPath")).toString();
    }

    QString ini;
    QString oldFolder;
    TempDir temp;
    Settings settings;
    // registry is built from ini, which is declared earlier and so is already set when the
    // QSettings is made.
    SettingsStore registry{std::make_unique<QSettings>(ini, QSettings::IniFormat)};
    TfrmEmailProperties editor{settings.accounts()};
    TfrmProperties props{settings, editor, nullptr};
    SettingsDataPath dataPath{settings, registry};
    TSWDM store{Prompts::instance(), dataPath, temp.path()};
    MailFolderChanger changer{store};
};

TEST(DataFolderChangeDialog, DataPathNamesTheFolderTheMailIsInWhateverTheChangeDid) {
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> prepare;
        QList<Prompts::Button> answers;
        bool moves;
    };
    // Only the two cases marked true move the store: a missing folder is refused after one Ok, an
    // empty folder with No to the copy stays put after a further Ok, and a folder that already
    // holds a database is taken without any prompt.
    const std::vector<Case> cases = {
        {"a folder that is not there", [](const QString&) {}, {Prompts::Button::Ok}, false},
        {"an empty folder, and No to the copy",
         [](const QString& folder) { ASSERT_TRUE(QDir().mkpath(folder)); },
         {Prompts::Button::No, Prompts::Button::Ok},
         false},
        {"an empty folder, and Yes to the copy",
         [](const QString& folder) { ASSERT_TRUE(QDir().mkpath(folder)); },
         {Prompts::Button::Yes},
         true},
        {"a folder with a sound database",
         [](const QString& folder) { makeDatabase(folder); },
         {},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        ScriptedPrompts prompts;
        Program program(dir);
        ASSERT_TRUE(program.store.isUsable());
        const QString typed = dir.file(QStringLiteral("new"));
        c.prepare(typed);
        for (Prompts::Button answer : c.answers) {
            prompts.answer(answer);
        }
        program.changeTo(typed);
        // Whatever the outcome, the store, the settings, the edit field and the stored file must
        // all name the same folder.
        const QString expected = c.moves ? typed : program.oldFolder;
        EXPECT_EQ(program.store.dataFolder(), expected);
        EXPECT_TRUE(program.store.isUsable());
        EXPECT_EQ(program.settings.values().dataPath, expected);
        EXPECT_EQ(program.props.edDataPath->text(), expected);
        EXPECT_EQ(program.storedDataPath(), expected);
        // Every scripted answer must be consumed, so no prompt that a case expects is skipped.
        EXPECT_TRUE(prompts.allAnswersUsed());
    }
}

}  // namespace
