/*
 * Tests the file layer beneath documents. AtomicFile replaces a file whole and throws
 * ShotwireError naming the file on failure. DocumentFiles tracks working and kept paths, notes
 * kept paths in a journal and deletes only unkept working files. TempFileName makes unique empty
 * files from an injectable name sequence, and SwFolder picks the documents folder. Most tests list
 * the folder afterwards, hidden files included, to prove no temporary file is left.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <cerrno>
#include <vector>

#include <sys/stat.h>

#include "common/TempDir.h"
#include "documents/AtomicFile.h"
#include "documents/DocumentFiles.h"
#include "documents/KeptJournal.h"
#include "documents/SwFolder.h"
#include "documents/TempFileName.h"
#include "util/ShotwireError.h"
#include "util/TempFolder.h"

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ASSERT in a void helper returns from the helper only; the caller goes on.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Hidden files are included so a dot-named temporary file would show, and sorting by name keeps
// comparisons stable.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

}  // namespace

TEST(AtomicFile, ReplacesTheWholeFile) {
    TempDir temp;
    const QString path = temp.file(QStringLiteral("doc.sw"));
    WriteAll(path, QByteArray(5000, 'o'));
    AtomicFile::Write(path, QByteArray("new"));
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
    EXPECT_EQ(Entries(temp.path()), QStringList{"doc.sw"});
}

// Writing through a symbolic link replaces the target's bytes, keeps the link a link and keeps the
// target's 0640 mode.
TEST(AtomicFile, AReplacedFileKeepsItsModeAndALinkKeepsPointingAtTheNewBytes) {
    TempDir temp;
    const QString path = temp.file(QStringLiteral("doc.sw"));
    WriteAll(path, QByteArray("old"));
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    const QString link = temp.file(QStringLiteral("link.sw"));
    ASSERT_TRUE(QFile::link(path, link));
    AtomicFile::Write(link, QByteArray("new"));
    EXPECT_EQ(ReadAll(path), QByteArray("new"));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link itself stays";
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(Entries(temp.path()), (QStringList{"doc.sw", "link.sw"}));
}

TEST(AtomicFile, FailedWriteLeavesTheOldFileIntact) {
    TempDir temp;
    const QString path = temp.file(QStringLiteral("doc.sw"));
    WriteAll(path, QByteArray("the user's document"));
    // The disk fills up half-way through the new contents.
    const AtomicFile::WriteStep halfThenFail = [](QIODevice& device, const QByteArray& bytes) {
        device.write(bytes.left(bytes.size() / 2));
        return qint64{-1};
    };
    EXPECT_THROW(AtomicFile::Write(path, QByteArray(100000, 'n'), halfThenFail), ShotwireError);
    EXPECT_EQ(ReadAll(path), QByteArray("the user's document"));
    EXPECT_EQ(Entries(temp.path()), QStringList{"doc.sw"}) << "no half-written file is left";
}

TEST(AtomicFile, AFullDiskSaysSoAndNamesTheFile) {
    TempDir temp;
    const QString path = temp.file(QStringLiteral("doc.sw"));
    WriteAll(path, QByteArray("the user's document"));
    // The way a full disk shows: a short write, then a write that fails with ENOSPC.
    int calls = 0;
    // The first call writes 1000 of 100000 bytes, a short write that must be retried; the second
    // fails with ENOSPC, which the message must report as a full disk naming the file.
    const AtomicFile::WriteStep fills = [&](QIODevice& device, const QByteArray& bytes) {
        if (++calls == 1) {
            return device.write(bytes.left(1000));
        }
        errno = ENOSPC;
        return qint64{-1};
    };
    try {
        AtomicFile::Write(path, QByteArray(100000, 'n'), fills);
        ADD_FAILURE() << "no error";
    } catch (const ShotwireError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("the disk is full"))) << e.what();
        EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path))) << e.what();
        EXPECT_FALSE(e.message().contains(QStringLiteral("Unknown error")));
    }
    EXPECT_EQ(calls, 2) << "a short write is followed by another try";
    EXPECT_EQ(ReadAll(path), QByteArray("the user's document"));
}

// addWorking notes nothing in the journal. markKept notes a path once even when called twice, and
// is written to the journal before the object is destroyed. A later DocumentFiles that adds the
// same path as working removes it from the journal.
TEST(DocumentFiles, KeptPathsAreNotedForTheNextStart) {
    TempDir temp;
    const QString journalFile = temp.file(QStringLiteral("kept.list"));
    const QString grab = temp.file(QStringLiteral("screen01.sw"));
    {
        DocumentFiles files;
        files.setJournal(KeptJournal(journalFile));
        files.addWorking(grab);
        EXPECT_FALSE(KeptJournal(journalFile).contains(grab));
        files.markKept(grab);
        files.markKept(grab);
    }
    EXPECT_EQ(ReadAll(journalFile), (grab + u'\n').toUtf8()) << "noted once";
    DocumentFiles next;
    next.setJournal(KeptJournal(journalFile));
    next.addWorking(grab);
    EXPECT_FALSE(KeptJournal(journalFile).contains(grab));
}

// tidyJournal keeps only the lines for kept files that still exist in the journal's own folder or
// in the recovery folder, and removes the journal when no line remains. Paths gone from the
// temporary folder or saved elsewhere are dropped.
TEST(DocumentFiles, AnOrderlyEndKeepsOnlyTheJournalLinesANextStartNeeds) {
    TempDir root;
    const QString temp = root.file(QStringLiteral("temp"));
    const QString recovery = root.file(QStringLiteral("recovery"));
    const QString mine = root.file(QStringLiteral("mine"));
    for (const QString& folder : {temp, recovery, mine}) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    const QString journalFile = temp + QStringLiteral("/kept.list");
    const QString keptInTemp = temp + QStringLiteral("/screen01.sw");
    const QString goneFromTemp = temp + QStringLiteral("/screen02.sw");
    const QString keptCopy = recovery + QStringLiteral("/report.sw");
    const QString savedElsewhere = mine + QStringLiteral("/report.sw");
    for (const QString& path : {keptInTemp, keptCopy, savedElsewhere}) {
        WriteAll(path, "document");
    }
    struct Case {
        const char* name;
        QStringList kept;
        // "<missing>" means the journal file was removed.
        QByteArray journalAfter;  // "<missing>": the journal is gone
    };
    const std::vector<Case> cases = {
        {"only paths no start looks at", {goneFromTemp, savedElsewhere}, "<missing>"},
        {"a kept grab still in the temporary folder and a saved recovery copy",
         {goneFromTemp, keptInTemp, savedElsewhere, keptCopy},
         (keptInTemp + u'\n' + keptCopy + u'\n').toUtf8()},
        {"nothing to drop", {keptInTemp}, (keptInTemp + u'\n').toUtf8()},
    };
    for (const Case& c : cases) {
        // Each case starts from no journal, so lines from the previous case cannot leak in.
        QFile::remove(journalFile);
        DocumentFiles files;
        files.setJournal(KeptJournal(journalFile));
        for (const QString& path : c.kept) {
            files.markKept(path);
        }
        files.tidyJournal(recovery);
        EXPECT_EQ(ReadAll(journalFile), c.journalAfter) << c.name;
    }
    // A journal holding only a path saved elsewhere, tidied with an empty recovery folder.
    WriteAll(journalFile, (savedElsewhere + u'\n').toUtf8());
    DocumentFiles withoutRecoveryFolder;
    withoutRecoveryFolder.setJournal(KeptJournal(journalFile));
    withoutRecoveryFolder.tidyJournal(QString());
    EXPECT_EQ(Entries(temp), QStringList{"screen01.sw"}) << "the journal stayed";
}

// A target whose folder does not exist fails with a message naming the file.
TEST(AtomicFile, UnwritableTargetIsAnError) {
    TempDir temp;
    try {
        AtomicFile::Write(temp.file(QStringLiteral("no/such/folder/doc.sw")), QByteArray("x"));
        ADD_FAILURE() << "no error";
    } catch (const ShotwireError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("doc.sw")));
    }
}

// An extension is used with or without a leading dot and keeps its case, and an empty one adds no
// suffix. Each call creates an empty file named with "sw" in the given folder, and no ".tmp" file
// is left.
TEST(TempFileName, MakesEmptyUniqueFilesWithTheWantedExtension) {
    TempDir temp;
    struct Case {
        QString extension;
        QString suffix;
    };
    const Case cases[] = {{"bmp", ".bmp"}, {".jpg", ".jpg"}, {"ZIP", ".ZIP"}, {"", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extension.toStdString());
        const QString a = TempFileName::MakeTempFileName(c.extension, temp.path());
        const QString b = TempFileName::MakeTempFileName(c.extension, temp.path());
        EXPECT_NE(a, b);
        for (const QString& path : {a, b}) {
            EXPECT_TRUE(path.startsWith(temp.path() + "/sw"));
            EXPECT_TRUE(path.endsWith(c.suffix));
            EXPECT_TRUE(QFile::exists(path));
            EXPECT_EQ(QFileInfo(path).size(), 0);
        }
    }
    for (const QString& name : Entries(temp.path())) {
        EXPECT_FALSE(name.endsWith(".tmp")) << name.toStdString();
    }
}

// sw0001.bmp already exists, so the first name is skipped and its contents stay; the second try
// gives sw0002.
TEST(TempFileName, SkipsNamesThatExistAndLeavesNoTmpFile) {
    TempDir temp;
    WriteAll(temp.file(QStringLiteral("sw0001.bmp")), QByteArray("somebody's"));
    int calls = 0;
    // The value is padded to four digits with zeros, so call 1 gives "0001".
    const auto sequence = [&calls] {
        return QStringLiteral("%1").arg(++calls, 4, 10, QChar(u'0'));
    };
    const QString path =
        TempFileName::MakeTempFileName(QStringLiteral("bmp"), temp.path(), sequence);
    EXPECT_EQ(path, temp.file(QStringLiteral("sw0002.bmp")));
    EXPECT_EQ(ReadAll(temp.file(QStringLiteral("sw0001.bmp"))), QByteArray("somebody's"));
    EXPECT_EQ(Entries(temp.path()), (QStringList{"sw0001.bmp", "sw0002.bmp"}));
}

// A sequence that always repeats a taken name is called exactly kMaxAttempts times before the
// error.
TEST(TempFileName, GivesUpWithAClearError) {
    TempDir temp;
    WriteAll(temp.file(QStringLiteral("swFFFF.jpg")), QByteArray());
    int calls = 0;
    const auto always = [&calls] {
        ++calls;
        return QStringLiteral("FFFF");
    };
    EXPECT_THROW(TempFileName::MakeTempFileName(QStringLiteral("jpg"), temp.path(), always),
                 ShotwireError);
    EXPECT_EQ(calls, TempFileName::kMaxAttempts);
    // A folder that is not there fails at once.
    calls = 0;
    try {
        TempFileName::MakeTempFileName(QStringLiteral("jpg"), temp.file(QStringLiteral("gone")),
                                       always);
        ADD_FAILURE() << "no error";
    } catch (const ShotwireError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("gone")));
    }
    EXPECT_EQ(calls, 1);
}

// With no folder given, the file goes to the program's temporary folder prepared above; the file
// is removed afterwards.
TEST(TempFileName, EmptyFolderMeansTheProgramsTemporaryFolder) {
    TempDir temp;
    QString error;
    ASSERT_TRUE(TempFolder::prepare(temp.path(), &error));
    const QString path = TempFileName::MakeTempFileName(QStringLiteral("zip"));
    EXPECT_TRUE(path.startsWith(TempFolder::TempFolderPath() + "sw"));
    QFile::remove(path);
}

// Only a working path that was never kept may be deleted. markKept takes the path out of
// WorkingFiles, and deleteIfAllowed reports whether it deleted anything.
TEST(DocumentFiles, DeletionRule) {
    TempDir temp;
    const QString grab = temp.file(QStringLiteral("screen01.sw"));
    const QString saved = temp.file(QStringLiteral("screen02.sw"));
    const QString loaded = temp.file(QStringLiteral("mine.sw"));
    for (const QString& path : {grab, saved, loaded}) {
        WriteAll(path, QByteArray("doc"));
    }
    DocumentFiles files;
    files.addWorking(grab);
    files.addWorking(saved);
    files.markKept(saved);
    EXPECT_TRUE(files.mayDelete(grab));
    EXPECT_FALSE(files.mayDelete(saved));
    EXPECT_FALSE(files.mayDelete(loaded));
    EXPECT_FALSE(files.isWorking(saved)) << "a save takes the path out of WorkingFiles";

    EXPECT_FALSE(files.deleteIfAllowed(loaded));
    EXPECT_FALSE(files.deleteIfAllowed(saved));
    EXPECT_TRUE(QFile::exists(loaded));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(files.deleteIfAllowed(grab));
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_FALSE(files.isWorking(grab));

    // A kept path stays kept even when it becomes a working document again.
    files.addWorking(saved);
    EXPECT_FALSE(files.mayDelete(saved));
}

// A working grab is moved over an existing file of the new name and its WorkingFiles entry is
// renamed. A loaded document is copied instead, and the copy becomes a deletable working file.
TEST(DocumentFiles, RelocateMovesOnlyWorkingDocuments) {
    TempDir temp;
    const QString grab = temp.file(QStringLiteral("screen01.sw"));
    const QString loaded = temp.file(QStringLiteral("mine.sw"));
    const QString report = temp.file(QStringLiteral("report.sw"));
    const QString copy = temp.file(QStringLiteral("copy.sw"));
    WriteAll(grab, QByteArray("grab"));
    WriteAll(loaded, QByteArray("loaded"));
    WriteAll(report, QByteArray("stale file of that name"));
    DocumentFiles files;
    files.addWorking(grab);

    files.relocate(grab, report);
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_EQ(ReadAll(report), QByteArray("grab"));
    EXPECT_EQ(files.WorkingFiles, QStringList{report});

    files.relocate(loaded, copy);
    EXPECT_EQ(ReadAll(loaded), QByteArray("loaded"));
    EXPECT_EQ(ReadAll(copy), QByteArray("loaded"));
    EXPECT_TRUE(files.mayDelete(copy));

    // The same name again keeps the file, also one that a save kept.
    files.markKept(copy);
    files.relocate(copy, copy);
    EXPECT_EQ(ReadAll(copy), QByteArray("loaded"));
    EXPECT_FALSE(files.mayDelete(copy));
}

// Exit deletes unkept working files only; a working path already gone from disk is skipped without
// an error.
TEST(DocumentFiles, ExitDeletesUnkeptWorkingDocumentsOnly) {
    TempDir temp;
    const QString grab = temp.file(QStringLiteral("screen01.sw"));
    const QString saved = temp.file(QStringLiteral("screen02.sw"));
    const QString loaded = temp.file(QStringLiteral("mine.sw"));
    for (const QString& path : {grab, saved, loaded}) {
        WriteAll(path, QByteArray("doc"));
    }
    DocumentFiles files;
    files.addWorking(grab);
    files.addWorking(saved);
    files.addWorking(temp.file(QStringLiteral("already-gone.sw")));
    files.markKept(saved);
    files.deleteWorkingFiles();
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_TRUE(QFile::exists(saved));
    EXPECT_TRUE(QFile::exists(loaded));
}

// Resolve returns the set folder, with a trailing separator, when it names an existing folder; a
// missing, deleted or file setting falls back to the program folder. When the program folder is
// not writable, a subfolder of the pictures folder is used and created on demand. A set folder is
// used even when the program folder is read-only.
TEST(SwFolder, ResolvesTheDocumentsFolder) {
    TempDir temp;
    const QString program = temp.file(QStringLiteral("bin"));
    const QString chosen = temp.file(QStringLiteral("docs"));
    const QString pictures = temp.file(QStringLiteral("Pictures"));
    QDir().mkpath(program);
    QDir().mkpath(chosen);
    const auto writable = [](const QString&) { return true; };
    const auto readOnly = [](const QString&) { return false; };
    struct Case {
        const char* name;
        QString setting;
        SwFolder::IsWritable isWritable;
        QString expected;
    };
    const Case cases[] = {
        {"setting names a folder", chosen, writable, chosen + "/"},
        {"setting with separator", chosen + "/", writable, chosen + "/"},
        {"missing setting", QString(), writable, program + "/"},
        {"folder that is gone", temp.file(QStringLiteral("deleted")), writable, program + "/"},
        {"setting names a file", temp.file(QStringLiteral("file.txt")), writable, program + "/"},
        {"installed program", QString(), readOnly, pictures + "/Shotwire/"},
        {"chosen folder is used even when the program's is read-only", chosen, readOnly,
         chosen + "/"},
    };
    // file.txt is created after the cases are built but before Resolve runs, so the "names a file"
    // case sees a file.
    WriteAll(temp.file(QStringLiteral("file.txt")), QByteArray("x"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SwFolder::Resolve(c.setting, program, pictures, c.isWritable), c.expected);
    }
    EXPECT_TRUE(QFileInfo(pictures + "/Shotwire").isDir()) << "made when needed";
}
