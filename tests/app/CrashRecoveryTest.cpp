/*
 * Tests how a start finds, reopens and deletes documents that a crashed or stopped run left
 * behind. findLeftovers scans the temporary and recovery folders for .sw files and drops those the
 * kept journal lists. question builds the prompt text from the count and from how the last run
 * ended, which StopNote records as a file written at a stop and consumed by the next start. reopen
 * loads leftovers as tabs through DocumentCommands and registers them with DocumentFiles, discard
 * deletes the ones the user declines, and removeReservedNames clears empty files whose names begin
 * with sw.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTabWidget>

#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/CrashRecovery.h"
#include "app/StopNote.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "settings/Settings.h"

namespace {

// A failed open ends the calling test through ASSERT, but the assertion returns only from this
// helper, which is why the helper returns void.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A document with one callout, as a crashed run's autosave left it.
void writeDocument(const QString& path, const QString& callout) {
    QTabWidget control;
    TImagePages pages(&control);
    TImageTab& tab = pages.addTab(QStringLiteral("x"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::yellow);
    tab.CleanImage = picture;
    tab.Comments.push_back(
        std::make_unique<TComment>(QPoint(2, 3), QPoint(10, 12), callout, CommentStyle{}));
    ImageDocument::WriteImageDocument(tab, path, 50);
}

// Reduces paths to bare file names, so comparisons do not depend on where the temporary folder is.
QStringList names(const QStringList& paths) {
    QStringList out;
    for (const QString& p : paths) {
        out << QFileInfo(p).fileName();
    }
    return out;
}

}  // namespace

TEST(CrashRecovery, FindsWhatACrashLeftButNotWhatTheUserKept) {
    TempDir dir;
    const QString temp = dir.file("temp");
    const QString recovery = dir.file("recovery");
    QDir().mkpath(temp);
    QDir().mkpath(recovery);
    // The temporary folder gets two grabs and an unrelated text file, and the recovery folder gets
    // one document; only .sw files count as leftovers.
    writeFile(temp + "/screen01.sw", "a");
    writeFile(temp + "/screen02.sw", "b");
    writeFile(temp + "/notes.txt", "c");
    writeFile(recovery + "/report.sw", "d");
    DocumentFiles files;
    // The journal is the file kept.list, so a second DocumentFiles that reads it sees what the
    // first one marked as kept.
    files.setJournal(KeptJournal(temp + "/kept.list"));
    // "Save image" on a grab keeps it in the temporary folder under its working name.
    files.addWorking(temp + "/screen02.sw");
    files.markKept(temp + "/screen02.sw");

    // A fresh DocumentFiles stands for the next start and knows only what the journal file carries
    // over.
    DocumentFiles nextRun;
    nextRun.setJournal(KeptJournal(temp + "/kept.list"));
    const QStringList found = CrashRecovery::findLeftovers(temp, recovery, nextRun);
    // screen02 is missing from the result because it was kept, and the expected order puts the
    // temporary folder's files before the recovery folder's.
    EXPECT_EQ(names(found), (QStringList{"screen01.sw", "report.sw"}));

    // A new grab that reuses a name the user kept and deleted is no longer kept.
    nextRun.addWorking(temp + "/screen02.sw");
    // Registering screen02 as working again clears its kept mark, so all three .sw files are now
    // leftovers.
    EXPECT_EQ(CrashRecovery::findLeftovers(temp, recovery, nextRun).size(), 3);
}

TEST(CrashRecovery, RemovesOnlyTheEmptyReservedNames) {
    TempDir dir;
    writeFile(dir.file("sw1a2b.bmp"), "");
    writeFile(dir.file("sw3c4d.bmp"), "");
    writeFile(dir.file("swfull.bmp"), "BM picture");
    writeFile(dir.file("other.bmp"), "");
    // Only the two empty files with the sw prefix are removed: swfull has content and other.bmp
    // lacks the prefix.
    EXPECT_EQ(CrashRecovery::removeReservedNames(dir.path()), 2);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList{"other.bmp", "swfull.bmp"}));
}

TEST(CrashRecovery, QuestionNamesHowManyPictures) {
    // The counts one and three show the singular and plural wording.
    EXPECT_TRUE(CrashRecovery::question(1).contains("1 picture with its callouts was found"));
    EXPECT_TRUE(CrashRecovery::question(3).contains("3 pictures with their callouts were found"));
}

TEST(CrashRecovery, QuestionSaysWhetherTheLastRunCrashedOrWasStopped) {
    using E = CrashRecovery::LastEnd;
    const struct {
        E lastEnd;
        int count;
        const char* text;
    } cases[] = {
        {E::Crashed, 1,
         "Shotwire did not end properly last time. 1 picture with its callouts was found that "
         "had not been saved.\n\nOpen them again? No deletes them."},
        {E::Crashed, 2,
         "Shotwire did not end properly last time. 2 pictures with their callouts were found "
         "that had not been saved.\n\nOpen them again? No deletes them."},
        {E::Stopped, 1,
         "Shotwire was stopped by the system last time and kept 1 picture with its callouts "
         "that had not been saved.\n\nOpen them again? No deletes them."},
        {E::Stopped, 4,
         "Shotwire was stopped by the system last time and kept 4 pictures with their callouts "
         "that had not been saved.\n\nOpen them again? No deletes them."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CrashRecovery::question(c.count, c.lastEnd).toStdString(), c.text);
    }
}

TEST(StopNote, TellsTheNextStartOnceThatTheLastRunWasStopped) {
    TempDir dir;
    const StopNote note(dir.path());
    // With no note present, take reports false, which the next start treats as a crash.
    EXPECT_FALSE(note.take()) << "no note: the last run crashed";
    ASSERT_TRUE(note.write());
    // write leaves exactly one file, stopped.note, in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"stopped.note"});
    // The next run, which finds the folder as the stopped one left it.
    EXPECT_TRUE(StopNote(dir.path() + '/').take());
    // take removed the note, so a second take reports false and the folder ends up empty.
    EXPECT_FALSE(StopNote(dir.path()).take()) << "a crash of the run that read it is a crash";
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(StopNote, ANoteThatCannotBeWrittenSaysSo) {
    TempDir dir;
    // A plain file named temp stands where the folder should be, so write fails and take finds
    // nothing.
    writeFile(dir.file("temp"), "a file where the folder should be");
    EXPECT_FALSE(StopNote(dir.file("temp")).write());
    EXPECT_FALSE(StopNote(dir.file("temp")).take());
}

TEST(CrashRecovery, YesReopensWithCalloutsAsModifiedWorkingDocuments) {
    TempDir dir;
    const QString first = dir.file("screen01.sw");
    const QString second = dir.file("report.sw");
    const QString damaged = dir.file("screen03.sw");
    writeDocument(first, "Here");
    writeDocument(second, "There");
    // These bytes were not produced by writeDocument, so the file stands for a damaged leftover.
    writeFile(damaged, QByteArray(12, '\x7f'));
    QTabWidget control;
    // The EMail page takes index 0 of the control, so the reopened tabs sit at 1 and 2 there while
    // pages numbers them from 0.
    control.addTab(new QWidget, QStringLiteral("EMail"));
    TImagePages pages(&control);
    DocumentFiles files;
    Settings settings;
    DocumentCommands commands(pages, files, settings);
    ScriptedPrompts prompts;
    // A single Ok is scripted for the one error prompt that the damaged file raises.
    prompts.answer(Prompts::Button::Ok);

    // reopen returns how many documents it loaded, 2 of 3, and passes over the damaged file
    // without stopping.
    EXPECT_EQ(CrashRecovery::reopen({first, second, damaged}, commands, files), 2);
    ASSERT_EQ(pages.tabCount(), 2);
    // The tab caption is the file name without its .sw extension.
    EXPECT_EQ(control.tabText(1), "screen01");
    EXPECT_EQ(pages.Tab(0).Comments.front()->Text, "Here");
    EXPECT_EQ(pages.Tab(1).Comments.front()->Text, "There");
    // Unlike a fresh grab, reopened tabs are marked modified, and both files are registered as
    // working files that may be deleted.
    EXPECT_TRUE(pages.Tab(0).isModified() && pages.Tab(1).isModified());
    EXPECT_TRUE(files.mayDelete(first) && files.mayDelete(second));
    EXPECT_FALSE(files.isWorking(damaged));
    EXPECT_EQ(prompts.asked().size(), 1u) << "the damaged one is reported";
    EXPECT_TRUE(QFile::exists(damaged)) << "and left for the user";

    // discard deletes the listed files from disk.
    CrashRecovery::discard({first, second});
    EXPECT_FALSE(QFile::exists(first) || QFile::exists(second));
}
