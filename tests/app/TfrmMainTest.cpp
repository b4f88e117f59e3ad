#include <gtest/gtest.h>
#include <QAction>
#include <QFile>
#include <QSettings>
#include <QTabWidget>

#include "annotate/AnnotateController.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/MainActions.h"
#include "app/TfrmMain.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"

namespace {

std::unique_ptr<SettingsStore> storeIn(const TempDir& dir) {
    return std::make_unique<SettingsStore>(
        std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
}

}  // namespace

TEST(TfrmMain, StartsHiddenInNoTabStateAndCloseOnlyHides) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    TfrmMain w(settings, store.get());
    ASSERT_TRUE(w.InitMain(editor, nullptr));
    EXPECT_FALSE(w.isVisible()) << "\"Start minimized\" is on by default";
    EXPECT_EQ(w.windowTitle(), "Shotwire");
    EXPECT_EQ(w.minimumSize(), QSize(685, 400));
    EXPECT_FALSE(w.actions()->action(CommandState::Command::NewButton)->isEnabled());
    EXPECT_TRUE(w.actions()->action(CommandState::Command::LoadImageButton)->isEnabled());
    EXPECT_EQ(w.PageControl1()->tabText(0), "EMail");

    bool ended = false;
    QObject::connect(&w, &TfrmMain::terminateRequested, [&] { ended = true; });
    w.show();
    EXPECT_FALSE(w.close());
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(ended);
    w.Shutdown1Click();
    EXPECT_TRUE(ended) << "no modified tab: ends without a question";
}

TEST(TfrmMain, ModeButtonsAndMenuItemsMoveTogether) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    TfrmMain w(settings, store.get());
    w.InitMain(editor, nullptr);
    EXPECT_TRUE(w.actions()->drawButton()->isChecked());
    EXPECT_TRUE(w.actions()->drawItem()->isChecked());
    w.actions()->moveItem()->trigger();
    EXPECT_EQ(w.annotate()->Mode(), MouseMode::Move);
    EXPECT_TRUE(w.actions()->moveButton()->isChecked());
    EXPECT_FALSE(w.actions()->drawButton()->isChecked());
    w.SetMode(MouseMode::Crop);
    EXPECT_TRUE(w.actions()->cropItem()->isChecked());
}

TEST(TfrmMain, UnwritableStoreSaysSoAndKeepsTheWindowHidden) {
    TempDir dir;
    QFile blocker(dir.file("config"));  // a file where the config folder should be
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    SettingsStore store(
        std::make_unique<QSettings>(dir.file("config/Shotwire.conf"), QSettings::IniFormat));
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    TfrmMain w(settings, &store);
    EXPECT_FALSE(w.InitMain(editor, nullptr));
    EXPECT_EQ(prompts.askedTexts(),
              QStringList{"Unable to create application key: Software\\Quillmark\\Shotwire"});
    EXPECT_FALSE(w.isVisible());
}

TEST(TfrmMain, ExitDeletesOnlyWorkingFilesThatWereNotKept) {
    TempDir dir;
    auto store = storeIn(dir);
    const QString grab = dir.file("screen01.sw");
    const QString saved = dir.file("screen02.sw");
    const QString loaded = dir.file("mine.sw");
    for (const QString& f : {grab, saved, loaded}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        Settings settings;
        TfrmMain w(settings, store.get());
        w.files().WorkingFiles = {grab, saved, dir.file("gone.sw")};
        w.files().KeptFiles = {saved};
    }
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(loaded));
}

TEST(TfrmMain, ExitWithoutQuestionsKeepsModifiedWork) {
    TempDir dir;
    auto store = storeIn(dir);
    const QString modified = dir.file("screen01.sw");
    const QString clean = dir.file("screen02.sw");
    for (const QString& f : {modified, clean}) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        Settings settings;
        TfrmMain w(settings, store.get());
        w.files().WorkingFiles = {modified, clean};
        TImageTab& tab = w.pages()->AddTab("screen01");
        tab.FileName = modified;
        tab.Modified = true;
        w.endWithoutQuestions();
    }
    EXPECT_TRUE(QFile::exists(modified));
    EXPECT_FALSE(QFile::exists(clean));
}
