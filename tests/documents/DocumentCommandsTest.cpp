/*
 * Exercises DocumentCommands against a real TImagePages over a QTabWidget, a DocumentFiles that
 * records working and kept paths, and Settings pointing the documents folder at a temporary "docs"
 * folder. Grab builds a capture document in the program's temporary folder, registers it as
 * working and opens it, as a capture does; UserDocument writes a document outside that folder and
 * registers nothing, so the deletion rule treats it as loaded. ScriptedPrompts answers file
 * dialogs and questions in the order they are queued. The tests follow open, load, save, rename,
 * close and exit, checking tab counts, captions, file contents and which files remain.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "annotate/undo/RedactEdit.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "documents/DamagedDocumentError.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"
#include "util/TempFolder.h"

namespace {

using Button = Prompts::Button;

// A solid 64×48 picture by default, the size the open test expects back.
QImage Picture(QColor color, int width = 64, int height = 48) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    return picture;
}

class DocumentCommandsTest : public ::testing::Test {
  protected:
    // TempFolder::prepare must succeed before TempFolderPath is read into tmp. The "EMail" tab is
    // added first, so the widget always holds one page more than pages.tabCount(), for example 2
    // against 1 after a single grab.
    void SetUp() override {
        QString error;
        ASSERT_TRUE(TempFolder::prepare(temp.path(), &error));
        tmp = TempFolder::TempFolderPath();
        QDir().mkpath(temp.file(QStringLiteral("docs")));
        Settings::Values v = settings.values();
        v.swFolder = temp.file(QStringLiteral("docs"));
        settings.commit(v);
        tabs.addTab(new QWidget, QStringLiteral("EMail"));
        // The legend follows every caption change of the pages.
        QObject::connect(
            &pages, &TImagePages::captionChanged,
            [this](const QString& from, const QString& to) { legendRenames << from + ">" + to; });
    }

    // A grab as the capture makes it: a working document opened in a new tab.
    TImageTab& Grab(const QString& name, QColor color = Qt::blue) {
        // tmp is joined with the name without a separator, so TempFolderPath ends with one.
        const QString path = tmp + name;
        ImageDocument::WriteCaptureDocument(path, Picture(color), 50);
        files.addWorking(path);
        return commands.OpenImageDocument(path);
    }

    // Written straight under the temporary root and never added to files, so mayDelete is false
    // for it.
    QString UserDocument(const QString& name, QColor color = Qt::green) {
        const QString path = temp.file(name);
        TImageTab tab;
        tab.CleanImage = Picture(color);
        ImageDocument::WriteImageDocument(tab, path, 50);
        return path;
    }

    // markModified makes the save commands see something to write; the comment box and style
    // values are arbitrary.
    void AddComment(TImageTab& tab, const QString& text) {
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(5, 5), QPoint(20, 20), text,
            CommentStyle{1, 0, 0, ColorValue::clNone, QStringLiteral("DejaVu Sans"), 9}));
        tab.markModified();
    }

    // Reads the caption from the widget's current index, so on the email page it returns "EMail".
    QString Caption() const { return tabs.tabText(tabs.currentIndex()); }

    // Reads the file into a fresh tab and returns comment texts in their stored order; an
    // unannotated capture gives an empty vector.
    static std::vector<QString> TextsIn(const QString& path) {
        TImageTab tab;
        ImageDocument::ReadImageDocument(tab, path);
        std::vector<QString> texts;
        for (const auto& c : tab.Comments) {
            texts.push_back(c->Text);
        }
        return texts;
    }

    TempDir temp;
    QString tmp;
    ScriptedPrompts prompts;
    QTabWidget tabs;
    // Declaration order matters: pages takes &tabs, and commands holds pages, files and settings,
    // so those are built first and destroyed last.
    TImagePages pages{&tabs};
    DocumentFiles files;
    Settings settings;
    DocumentCommands commands{pages, files, settings};
    QStringList legendRenames;
};

}  // namespace

// The last pagesChanged signal carries a document count of 1; its second argument is compared as
// it stands.
TEST_F(DocumentCommandsTest, OpenImageDocumentMakesACurrentTab) {
    QSignalSpy changed(&pages, &TImagePages::pagesChanged);
    const QString path = UserDocument(QStringLiteral("Holiday.SW"));
    TImageTab& tab = commands.OpenImageDocument(path);
    EXPECT_EQ(pages.tabCount(), 1);
    EXPECT_EQ(pages.currentTab(), &tab);
    EXPECT_EQ(Caption(), QStringLiteral("Holiday"));
    EXPECT_EQ(tab.FileName, path);
    EXPECT_EQ(tab.CleanImage.size(), QSize(64, 48));
    EXPECT_EQ(tab.Image.size(), QSize(64, 48));
    EXPECT_EQ(changed.last(), (QList<QVariant>{1, false}));
}

// Nine bytes too short to be a document; the open throws and the half-built tab is removed,
// leaving screen01 current and the widget at two pages.
TEST_F(DocumentCommandsTest, FailedLoadRemovesTheHalfMadeTab) {
    Grab(QStringLiteral("screen01.sw"));
    const QString broken = temp.file(QStringLiteral("broken.sw"));
    {
        QFile file(broken);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("\x10\0\0\0short", 9));
    }
    EXPECT_THROW(commands.OpenImageDocument(broken), DamagedDocumentError);
    EXPECT_EQ(pages.tabCount(), 1);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(Caption(), QStringLiteral("screen01"));

    // Through the command: a message naming the file, and no tab.
    prompts.answerText(broken);
    prompts.answer(Button::Ok);
    commands.loadDocument();
    EXPECT_EQ(pages.tabCount(), 1);
    ASSERT_EQ(prompts.asked().size(), 2u);
    EXPECT_TRUE(prompts.asked()[1].text.contains(QDir::toNativeSeparators(broken)));
    EXPECT_TRUE(prompts.asked()[1].text.contains(QStringLiteral("damaged")));
}

// The first load opens the document; once a grab follows, loading the same path only re-activates
// its tab.
TEST_F(DocumentCommandsTest, LoadActivatesAnOpenDocumentButTheTrayOpensItAgain) {
    const QString path = UserDocument(QStringLiteral("mine.sw"));
    prompts.answerText(path);
    commands.loadDocument();
    ASSERT_EQ(pages.tabCount(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Load image from file"));
    Grab(QStringLiteral("screen02.sw"));

    prompts.answerText(path);
    commands.loadDocument();
    EXPECT_EQ(pages.tabCount(), 2);
    EXPECT_EQ(Caption(), QStringLiteral("mine"));

    // A tray load opens a second tab for the same path and asks once for the main window to be
    // shown.
    int shown = 0;
    QObject::connect(&commands, &DocumentCommands::showMainWindowRequested, [&shown] { ++shown; });
    prompts.answerText(path);
    commands.loadDocumentFromTray();
    EXPECT_EQ(pages.tabCount(), 3);
    EXPECT_EQ(shown, 1);

    // nullopt stands for a cancelled dialog: no tab is opened and nothing is shown.
    prompts.answerText(std::nullopt);
    commands.loadDocument();
    prompts.answerText(std::nullopt);
    commands.loadDocumentFromTray();
    EXPECT_EQ(pages.tabCount(), 3);
    EXPECT_EQ(shown, 1);
}

TEST_F(DocumentCommandsTest, SaveAsWritesKeepsAndRenames) {
    // Each case gives the typed name, the file expected on disk and the expected caption. ".sw" is
    // appended only when no extension is given, its case is kept, and only ".sw" is stripped from
    // the caption, so "report.txt" keeps its whole name.
    struct Case {
        const char* name;
        QString chosen;
        QString file;
        QString caption;
    };
    const Case cases[] = {
        {"typed without extension", "report", "report.sw", "report"},
        {"with extension", "report.sw", "report.sw", "report"},
        {"extension in capitals", "REPORT.SW", "REPORT.SW", "REPORT"},
        {"another extension", "report.txt", "report.txt", "report.txt"},
    };
    // Every case grabs screen01 again, then removes the tab and the saved file, so cases do not
    // see each other's files or legend renames.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TImageTab& tab = Grab(QStringLiteral("screen01.sw"));
        AddComment(tab, QStringLiteral("note"));
        // Cleared after Grab, so only the rename caused by Save As is recorded.
        legendRenames.clear();
        const QString chosen = temp.file(QStringLiteral("docs/") + c.chosen);
        const QString expected = temp.file(QStringLiteral("docs/") + c.file);
        prompts.answerText(chosen);
        commands.saveAs();
        const ScriptedPrompts::Asked& asked = prompts.asked().back();
        EXPECT_EQ(asked.what, QStringLiteral("saveFile"));
        EXPECT_EQ(asked.title, QStringLiteral("Save image to file"));
        EXPECT_EQ(tab.FileName, expected);
        EXPECT_EQ(Caption(), c.caption);
        EXPECT_FALSE(tab.isModified());
        EXPECT_EQ(TextsIn(expected), std::vector<QString>{"note"});
        // Save As marks the new path kept and not working, so exit leaves it alone.
        EXPECT_TRUE(files.isKept(expected));
        EXPECT_FALSE(files.isWorking(expected));
        EXPECT_EQ(legendRenames, QStringList{"screen01>" + c.caption});
        // The working grab stays until exit.
        EXPECT_TRUE(QFile::exists(tmp + "screen01.sw"));
        pages.removeTab(tab);
        QFile::remove(expected);
    }
}

// With screen01 active, Save writes to its own working file without asking. That file is then
// kept, so deleteWorkingFiles removes only the unsaved screen02.
TEST_F(DocumentCommandsTest, SaveWritesToTheOwnFileAndTheGrabSurvivesExit) {
    TImageTab& tab = Grab(QStringLiteral("screen01.sw"));
    Grab(QStringLiteral("screen02.sw"));
    pages.activateTab(0);
    AddComment(tab, QStringLiteral("kept"));
    commands.save();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(Caption(), QStringLiteral("screen01"));
    EXPECT_EQ(TextsIn(tmp + "screen01.sw"), std::vector<QString>{"kept"});
    files.deleteWorkingFiles();
    EXPECT_TRUE(QFile::exists(tmp + "screen01.sw"));
    EXPECT_FALSE(QFile::exists(tmp + "screen02.sw"));
}

// The modified flag follows the undo history: a save marks the current history position, and undo
// or redo away from it makes the tab modified again.
TEST_F(DocumentCommandsTest, ASaveIsTheStateTheHistoryComesBackTo) {
    TImageTab& tab = Grab(QStringLiteral("screen01.sw"), Qt::blue);
    // A redaction as Redact mode records it: a black box over the top-left quarter.
    const QRect area(0, 0, 32, 24);
    const QRgb grabbed = tab.CleanImage.pixel(4, 4);
    // Patches of both images are taken before painting and again after, so the edit can restore
    // either state.
    RedactEdit::Patches before{RedactEdit::take(tab.CleanImage, area),
                               RedactEdit::take(tab.UncroppedImage, area)};
    for (QImage* picture : {&tab.CleanImage, &tab.UncroppedImage}) {
        QPainter(picture).fillRect(area, Qt::black);
    }
    tab.Redraw();
    // QUndoStack::push calls redo, which re-applies the after-patches; they already match the
    // painted images, so nothing changes.
    tab.History.stack().push(new RedactEdit(
        tab, before,
        {RedactEdit::take(tab.CleanImage, area), RedactEdit::take(tab.UncroppedImage, area)}));
    EXPECT_TRUE(tab.isModified());
    commands.save();
    EXPECT_FALSE(tab.isModified());
    const auto corner = [](const QString& path) {
        TImageTab read;
        ImageDocument::ReadImageDocument(read, path);
        return QColor(read.CleanImage.pixel(4, 4));
    };
    // A value under 40 means the sampled corner is dark, so the box reached the file.
    EXPECT_LT(corner(tmp + "screen01.sw").value(), 40) << "the box is in the saved picture";

    tab.History.stack().undo();
    EXPECT_TRUE(tab.isModified()) << "the saved picture has the box, the tab has not";
    EXPECT_EQ(tab.CleanImage.pixel(4, 4), grabbed);
    tab.History.stack().redo();
    EXPECT_FALSE(tab.isModified()) << "back at the saved state";
    tab.History.stack().undo();
    commands.save();
    EXPECT_FALSE(tab.isModified());
    // The second save happened one step back in the history, so the file has the blue grab again
    // (blue above 200) and redoing the box moves past it.
    EXPECT_GT(corner(tmp + "screen01.sw").blue(), 200) << "saved without the box";
    tab.History.stack().redo();
    EXPECT_TRUE(tab.isModified()) << "past the saved state";
}

// Each tab is written with its own comments and picture, and the active tab is still b afterwards,
// so Save All does not leave another tab current.
TEST_F(DocumentCommandsTest, SaveAllWritesEveryTabWithItsOwnContents) {
    TImageTab& a = Grab(QStringLiteral("screen01.sw"), Qt::red);
    TImageTab& b = Grab(QStringLiteral("screen02.sw"), Qt::green);
    TImageTab& c = Grab(QStringLiteral("screen03.sw"), Qt::blue);
    AddComment(a, QStringLiteral("A"));
    AddComment(b, QStringLiteral("B"));
    AddComment(c, QStringLiteral("C"));
    AddComment(c, QStringLiteral("C2"));
    pages.activateTab(1);
    commands.saveAll();
    EXPECT_EQ(pages.currentTab(), &b);
    for (TImageTab* tab : {&a, &b, &c}) {
        EXPECT_FALSE(tab->isModified());
        EXPECT_TRUE(files.isKept(tab->FileName));
    }
    EXPECT_EQ(TextsIn(a.FileName), std::vector<QString>{"A"});
    EXPECT_EQ(TextsIn(b.FileName), std::vector<QString>{"B"});
    EXPECT_EQ(TextsIn(c.FileName), (std::vector<QString>{"C", "C2"}));
    TImageTab reread;
    ImageDocument::ReadImageDocument(reread, c.FileName);
    EXPECT_EQ(QColor(reread.CleanImage.pixel(30, 30)).blue() > 200, true);
}

// On the email page all three commands do nothing: no dialog, no kept path, the tab stays
// modified, and the file keeps its time and its empty comment list.
TEST_F(DocumentCommandsTest, SaveCommandsDoNothingOnTheEmailPage) {
    TImageTab& tab = Grab(QStringLiteral("screen01.sw"));
    AddComment(tab, QStringLiteral("x"));
    const QDateTime before = QFileInfo(tab.FileName).lastModified();
    pages.activateEmailPage();
    commands.saveAs();
    commands.save();
    commands.saveAll();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_TRUE(tab.isModified());
    EXPECT_TRUE(files.KeptFiles.isEmpty());
    EXPECT_EQ(TextsIn(tab.FileName), std::vector<QString>{});
    EXPECT_EQ(QFileInfo(tab.FileName).lastModified(), before);
}

// Walks the deletion rule step by step; each Yes answers the question raised when a modified or
// renamed tab is closed.
TEST_F(DocumentCommandsTest, DeletionRuleAcrossGrabSaveRenameCloseAndExit) {
    const QString loaded = UserDocument(QStringLiteral("mine.sw"));
    // A grab closed unsaved: its working file goes.
    Grab(QStringLiteral("screen01.sw"));
    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_FALSE(QFile::exists(tmp + "screen01.sw"));

    // A grab saved in place: kept through close.
    Grab(QStringLiteral("screen01.sw"));
    commands.save();
    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_TRUE(QFile::exists(tmp + "screen01.sw"));

    // A loaded document: never touched, also when renamed (a working copy is made).
    commands.OpenImageDocument(loaded);
    prompts.answerText(QStringLiteral("copy"));
    pages.renameCurrentTab();
    EXPECT_EQ(pages.currentTab()->FileName, tmp + "copy.sw");
    EXPECT_TRUE(QFile::exists(loaded));
    EXPECT_TRUE(QFile::exists(tmp + "copy.sw"));
    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_TRUE(QFile::exists(loaded));
    EXPECT_FALSE(QFile::exists(tmp + "copy.sw"));

    // A renamed grab is moved, and goes at exit.
    Grab(QStringLiteral("screen02.sw"));
    legendRenames.clear();
    prompts.answerText(QStringLiteral("report"));
    pages.renameCurrentTab();
    EXPECT_EQ(Caption(), QStringLiteral("report"));
    EXPECT_EQ(legendRenames, QStringList{"screen02>report"});
    EXPECT_FALSE(QFile::exists(tmp + "screen02.sw"));
    EXPECT_TRUE(QFile::exists(tmp + "report.sw"));
    // New clears the rest; exit removes what is left unkept.
    Grab(QStringLiteral("screen03.sw"));
    // Adding screen03 as working a second time does not stop closeAllTabs from removing it
    // together with report.sw.
    files.addWorking(tmp + "screen03.sw");
    prompts.answer(Button::Yes);
    pages.closeAllTabs();
    EXPECT_FALSE(QFile::exists(tmp + "report.sw"));
    EXPECT_FALSE(QFile::exists(tmp + "screen03.sw"));
    // At exit only the saved screen01 and the loaded document remain.
    files.deleteWorkingFiles();
    EXPECT_TRUE(QFile::exists(tmp + "screen01.sw"));
    EXPECT_TRUE(QFile::exists(loaded));
}

// Renaming to a name another tab uses shows an Error message and leaves caption, file name and the
// other document's red picture unchanged.
TEST_F(DocumentCommandsTest, RenameRefusesANameAnotherTabUses) {
    Grab(QStringLiteral("screen01.sw"), Qt::red);
    TImageTab& second = Grab(QStringLiteral("screen02.sw"), Qt::green);
    prompts.answerText(QStringLiteral("screen01"));
    prompts.answer(Button::Ok);
    pages.renameCurrentTab();
    EXPECT_EQ(prompts.asked().back().message.kind, Prompts::Kind::Error);
    EXPECT_EQ(Caption(), QStringLiteral("screen02"));
    EXPECT_EQ(second.FileName, tmp + "screen02.sw");
    TImageTab first;
    ImageDocument::ReadImageDocument(first, tmp + "screen01.sw");
    EXPECT_GT(QColor(first.CleanImage.pixel(5, 5)).red(), 200) << "the other document is intact";
}

// shutdownPath puts the tab's name in the documents folder. After writeTab, dropWorkingFile
// removes the temporary copy, and the written target is not deleted at exit.
TEST_F(DocumentCommandsTest, ShutdownSavesIntoTheDocumentsFolder) {
    TImageTab& tab = Grab(QStringLiteral("screen01.sw"));
    AddComment(tab, QStringLiteral("at exit"));
    const QString target = commands.shutdownPath(0);
    EXPECT_EQ(target, temp.file(QStringLiteral("docs/screen01.sw")));
    commands.writeTab(0, target);
    commands.dropWorkingFile(tab.FileName);
    EXPECT_FALSE(QFile::exists(tmp + "screen01.sw"));
    EXPECT_EQ(TextsIn(target), std::vector<QString>{"at exit"});
    files.deleteWorkingFiles();
    EXPECT_TRUE(QFile::exists(target));
}
