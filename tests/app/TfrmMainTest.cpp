/*
 * Tests the main window built by MainWiring over a settings file in a temporary folder. They cover
 * its start state, the mode actions, who owns the shortcuts, a settings store that cannot be
 * created, and what happens to working copies, user files and recovery copies at each kind of end.
 * Several tests skip InitMain: they set WorkingFiles, KeptFiles or a recovery folder and let
 * MainWiring's destruction at the end of a block do the exit handling. tabWithCallout makes a
 * modified tab with one comment. commentsIn reads a document back through ImageDocument, while
 * bytesOf checks that a file was left untouched.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSettings>
#include <QTabWidget>
#include <QTest>

#include "annotate/AnnotateController.h"
#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/ButtonEdit.h"
#include "app/EmailPage.h"
#include "app/MainActions.h"
#include "app/MainWiring.h"
#include "app/TfrmMain.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "compose/AttachmentView.h"
#include "documents/ImageDocument.h"
#include "documents/KeptJournal.h"
#include "documents/WorkSafe.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"

namespace {

// Each test gets its own INI file, so settings never leak between tests.
std::unique_ptr<SettingsStore> storeIn(const TempDir& dir) {
    return std::make_unique<SettingsStore>(
        std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
}

}  // namespace

// close() returns false and only hides the window; terminateRequested comes only from
// Shutdown1Click. With no modified tab, that click ends at once.
TEST(TfrmMain, StartsHiddenInNoTabStateAndCloseOnlyHides) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, store.get());
    TfrmMain& w = m.window();
    ASSERT_TRUE(m.InitMain(editor, nullptr));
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

// A mode can be chosen from its menu item, its button or SetMode, and the item and button of each
// mode stay checked together. LeaveRedactItem returns from Redact to Draw.
TEST(TfrmMain, ModeButtonsAndMenuItemsMoveTogether) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, store.get());
    TfrmMain& w = m.window();
    m.InitMain(editor, nullptr);
    EXPECT_TRUE(w.actions()->drawButton()->isChecked());
    EXPECT_TRUE(w.actions()->drawItem()->isChecked());
    w.actions()->moveItem()->trigger();
    EXPECT_EQ(m.annotate().Mode(), MouseMode::Move);
    EXPECT_TRUE(w.actions()->moveButton()->isChecked());
    EXPECT_FALSE(w.actions()->drawButton()->isChecked());
    w.SetMode(MouseMode::Crop);
    EXPECT_TRUE(w.actions()->cropItem()->isChecked());

    w.actions()->redactItem()->trigger();
    EXPECT_EQ(m.annotate().Mode(), MouseMode::Redact);
    EXPECT_TRUE(w.actions()->redactButton()->isChecked());
    EXPECT_TRUE(m.annotate().RedactItem->isChecked()) << "the picture menu's item follows";
    m.annotate().LeaveRedactItem->trigger();
    EXPECT_EQ(m.annotate().Mode(), MouseMode::Draw);
    EXPECT_TRUE(w.actions()->drawButton()->isChecked());
}

TEST(TfrmMain, RedactKeysHaveOneOwnerAndEscOnlyLeavesRedact) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, store.get());
    TfrmMain& w = m.window();
    // Lists the text of every QAction under the window that has the given key sequence; one entry
    // means only one action owns it.
    const auto owners = [&w](const QKeySequence& keys) {
        QStringList texts;
        for (QAction* a : w.findChildren<QAction*>()) {
            if (a->shortcuts().contains(keys)) {
                texts << a->text();
            }
        }
        return texts;
    };
    EXPECT_EQ(owners(QKeySequence(Qt::CTRL | Qt::Key_R)), QStringList{QStringLiteral("Redact")});
    EXPECT_EQ(owners(QKeySequence(Qt::CTRL | Qt::Key_Z)), QStringList{QStringLiteral("Undo")});
    EXPECT_EQ(owners(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)),
              QStringList{QStringLiteral("Redo")});
    EXPECT_EQ(owners(QKeySequence(Qt::CTRL | Qt::Key_Y)), QStringList{QStringLiteral("Redo")});
    // LeaveRedactItem is enabled only while Redact mode is on.
    EXPECT_FALSE(m.annotate().LeaveRedactItem->isEnabled());
    w.SetMode(MouseMode::Redact);
    EXPECT_TRUE(m.annotate().LeaveRedactItem->isEnabled());
}

// A plain file stands where the settings folder should be, so the store cannot create its file.
// InitMain then fails with one error box, answered with the queued Ok, and the window stays
// hidden.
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
    MainWiring m(settings, &store);
    TfrmMain& w = m.window();
    EXPECT_FALSE(m.InitMain(editor, nullptr));
    EXPECT_EQ(prompts.askedTexts(),
              QStringList{"Unable to create application key: Software\\Quillmark\\Shotwire"});
    EXPECT_FALSE(w.isVisible());
}

// Destroying MainWiring at the end of the inner block deletes the listed working files that are
// not in KeptFiles. gone.sw is listed but never created. mine.sw is not listed, so it stays.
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
        MainWiring m(settings, store.get());
        m.files().WorkingFiles = {grab, saved, dir.file("gone.sw")};
        m.files().KeptFiles = {saved};
    }
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(loaded));
}

namespace {

// A grab's picture with one callout drawn on it, as the mouse and the comment editor leave it.
TImageTab& tabWithCallout(MainWiring& m, const QString& path, const QString& text) {
    // The caption is the file name without its extension, e.g. "screen01" for screen01.sw.
    TImageTab& tab = m.pages().addTab(QFileInfo(path).completeBaseName());
    tab.FileName = path;
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    CommentStyle style;
    style.fontName = QStringLiteral("DejaVu Sans");
    tab.Comments.push_back(std::make_unique<TComment>(QPoint(5, 6), QPoint(20, 24), text, style));
    tab.Redraw();
    tab.markModified();
    return tab;
}

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    // An unreadable or missing file gives an empty array.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The comment texts of the document on disk, read back as a new tab would read them.
QStringList commentsIn(const QString& path) {
    // A throwaway tab widget and page set give ReadImageDocument a tab to fill.
    QTabWidget control;
    TImagePages pages(&control);
    TImageTab& tab = pages.addTab(QStringLiteral("check"));
    ImageDocument::ReadImageDocument(tab, path);
    QStringList texts;
    for (const auto& comment : tab.Comments) {
        texts << comment->Text;
    }
    return texts;
}

}  // namespace

// endWithoutQuestions keeps every change without asking. The modified grab is written in place
// with its callout, and the clean grab is deleted as at any exit. The user's loaded file keeps its
// bytes, and its unsaved callout goes to a copy of the same name in the recovery folder.
TEST(TfrmMain, ExitWithoutQuestionsKeepsModifiedWork) {
    TempDir dir;
    auto store = storeIn(dir);
    const QString modified = dir.file("screen01.sw");
    const QString clean = dir.file("screen02.sw");
    const QString loaded = dir.file("mine/report.sw");
    const QString recovery = dir.file("recovery");
    QDir().mkpath(dir.file("mine"));
    QImage grab(64, 48, QImage::Format_RGB32);
    grab.fill(Qt::darkCyan);
    for (const QString& f : {modified, clean, loaded}) {
        ImageDocument::WriteCaptureDocument(f, grab, 50);
    }
    const QByteArray usersBytes = bytesOf(loaded);
    {
        Settings settings;
        MainWiring m(settings, store.get());
        TfrmMain& w = m.window();
        m.setRecoveryFolder(recovery);
        m.files().WorkingFiles = {modified, clean};
        tabWithCallout(m, modified, QStringLiteral("Look here"));
        tabWithCallout(m, loaded, QStringLiteral("Not yet saved"));
        m.pages().addTab(QStringLiteral("screen02")).FileName = clean;
        w.endWithoutQuestions();
    }
    EXPECT_EQ(commentsIn(modified), QStringList{"Look here"}) << "the callout was lost";
    EXPECT_FALSE(QFile::exists(clean)) << "an unmodified grab goes as at every exit";
    EXPECT_EQ(bytesOf(loaded), usersBytes) << "the user's own file was overwritten";
    const QStringList copies = QDir(recovery).entryList({"*.sw"}, QDir::Files);
    ASSERT_EQ(copies, QStringList{"report.sw"});
    EXPECT_EQ(commentsIn(recovery + "/report.sw"), QStringList{"Not yet saved"});
}

// While the program runs, work reaches the disk without any save: the loaded file gets a recovery
// copy and the grab's working file is rewritten in place. An orderly shutdown with every question
// answered removes the recovery copy and the grab, and leaves the user's file as it was.
TEST(TfrmMain, WorkIsKeptWhileRunningAndRecoveryCopiesGoAtAnOrderlyEnd) {
    TempDir dir;
    auto store = storeIn(dir);
    const QString loaded = dir.file("report.sw");
    const QString grab = dir.file("screen01.sw");
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ImageDocument::WriteCaptureDocument(loaded, picture, 50);
    ImageDocument::WriteCaptureDocument(grab, picture, 50);
    const QByteArray usersBytes = bytesOf(loaded);
    ScriptedPrompts prompts;
    {
        Settings settings;
        MainWiring m(settings, store.get());
        TfrmMain& w = m.window();
        m.setRecoveryFolder(dir.file("recovery"));
        m.files().WorkingFiles = {grab};
        tabWithCallout(m, loaded, QStringLiteral("Pending"));
        TImageTab& grabbed = tabWithCallout(m, grab, QStringLiteral("First"));
        // What a kill -9 would find at any moment from here on (kept within a second; the
        // bound only ends a test whose keeping never comes).
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return QFile::exists(dir.file("recovery/report.sw")); }, 30000));
        EXPECT_EQ(commentsIn(grab), QStringList{"First"});
        EXPECT_EQ(bytesOf(loaded), usersBytes);
        // A change without a signal (a move) reaches the disk too.
        grabbed.Comments.front()->Text = QStringLiteral("Moved");
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return commentsIn(grab) == QStringList{"Moved"}; }, 30000));
        // Two No answers, one for each modified tab.
        prompts.answer(Prompts::Button::No);
        prompts.answer(Prompts::Button::No);
        w.Shutdown1Click();
        ASSERT_TRUE(w.shutdownConfirmed());
    }
    EXPECT_FALSE(QFile::exists(dir.file("recovery/report.sw")))
        << "every question was answered: nothing to recover";
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_EQ(bytesOf(loaded), usersBytes);
}

// New asks once and, on Yes, removes every tab and empties the recipient, subject, body and
// attachment field and list. refresh splits the ';'-separated string with its trailing ';' into
// exactly two entries.
TEST(TfrmMain, NewEmptiesEveryFieldOfTheMailBeingComposed) {
    TempDir dir;
    auto store = storeIn(dir);
    Settings settings;
    TfrmEmailProperties editor(settings.accounts());
    MainWiring m(settings, store.get());
    TfrmMain& w = m.window();
    ASSERT_TRUE(m.InitMain(editor, nullptr));
    m.pages().addTab(QStringLiteral("screen01"));
    EmailPage* page = w.emailPage();
    const QString files = dir.file("plan.pdf") + ';' + dir.file("notes.txt") + ';';
    page->edTo()->setText(QStringLiteral("bob@example.org"));
    page->edSubject()->setText(QStringLiteral("Old report"));
    page->Memo1()->setPlainText(QStringLiteral("1. (screen01) : Save button"));
    page->edAttachments()->setText(files);
    AttachmentView::refresh(page->lvAttachments(), files);
    ASSERT_EQ(page->lvAttachments()->count(), 2);

    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Yes);
    w.actions()->action(CommandState::Command::NewButton)->trigger();

    EXPECT_EQ(prompts.askedTexts(), QStringList{"Are you sure you want to delete all images?"});
    EXPECT_EQ(m.pages().tabs().size(), 0u);
    EXPECT_EQ(page->edTo()->text(), QString());
    EXPECT_EQ(page->edSubject()->text(), QString()) << "the next mail kept the old subject";
    EXPECT_EQ(page->Memo1()->toPlainText(), QString());
    EXPECT_EQ(page->edAttachments()->text(), QString()) << "the next mail kept the old files";
    EXPECT_EQ(page->lvAttachments()->count(), 0);
}

// markKept notes the path in the journal file. MainWiring's destruction at an orderly end must
// remove that file and leave the user's saved file in place.
TEST(TfrmMain, AnOrderlyExitLeavesNoKeptListThatSaysNothing) {
    TempDir dir;
    TempDir mine;
    auto store = storeIn(dir);
    const QString journal = dir.file("kept.list");
    const QString saved = mine.file("report.sw");
    {
        QFile file(saved);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        Settings settings;
        MainWiring m(settings, store.get());
        m.setRecoveryFolder(dir.file("recovery"));
        m.files().setJournal(KeptJournal(journal));
        // "Save image as" into the user's own folder notes the path like every save.
        m.files().markKept(saved);
        ASSERT_TRUE(QFile::exists(journal));
    }
    EXPECT_FALSE(QFile::exists(journal));
    EXPECT_TRUE(QFile::exists(saved));
}
