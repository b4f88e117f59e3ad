/*
 * Tests SelfReplacement on real temporary folders. prepare stages a downloaded file, commit puts
 * it in the program's place and keeps the old one as shotwire.old, and startAfterExit launches the
 * program once a given process has ended. The fixture writes an old program and a newer download
 * before each test. The checks cover file contents, mode bits and the exact folder listing, and
 * that a failing file step leaves everything as it was.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "FailingFileSystem.h"
#include "SmallProgram.h"
#include "common/TempDir.h"
#include "update/SelfReplacement.h"

namespace {

class SelfReplacementTest : public ::testing::Test {
  protected:
    void SetUp() override {
        program = folder.file(QStringLiteral("shotwire"));
        download = downloads.file(QStringLiteral("shotwire-update-1"));
        SmallProgram::write(program, SmallProgram::oldVersion());
        SmallProgram::write(download, SmallProgram::newVersion());
    }

    QStringList folderEntries() const {
        // Hidden files are listed as well, so any dot-named leftover in the program folder fails
        // the comparison.
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    TempDir folder;
    TempDir downloads;
    QString program;
    QString download;
};

TEST_F(SelfReplacementTest, NewProgramTakesThePlaceKeepsTheOldAndStartsAfterThisOneEnds) {
    PosixReplaceFileSystem files;
    SelfReplacement replacement(program, files);
    ASSERT_EQ(replacement.prepare(download), QString());
    ASSERT_EQ(replacement.commit(), QString());

    EXPECT_EQ(SmallProgram::read(program), SmallProgram::newVersion());
    EXPECT_EQ(SmallProgram::read(folder.file(QStringLiteral("shotwire.old"))),
              SmallProgram::oldVersion());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(program).constData(), &st), 0);
    // SmallProgram::write leaves the file owner-only (0700); the replacement must come out as
    // 0755, readable and runnable by all.
    EXPECT_EQ(st.st_mode & 0777, 0755u);
    EXPECT_EQ(folderEntries(),
              QStringList({QStringLiteral("shotwire"), QStringLiteral("shotwire.old")}));

    // The process standing in for the running program lives until the test lets it go, and
    // leaves "ended" behind as it goes; the new program notes whether it found that, so an
    // early start shows however slow the machine is.
    SmallProgram::write(program,
                        "#!/bin/sh\nd=\"$(dirname \"$0\")\"\n"
                        "if [ -e \"$d/ended\" ]; then echo after; else echo before; fi"
                        " > \"$d/started\"\n");
    QProcess running;
    // The shell waits on read until its stdin closes, then creates the file named by $0. The path
    // given after the -c script is what the shell assigns to $0.
    running.start(QStringLiteral("/bin/sh"),
                  {QStringLiteral("-c"), QStringLiteral("read line; : > \"$0\""),
                   folder.file(QStringLiteral("ended"))});
    ASSERT_TRUE(running.waitForStarted());
    ASSERT_TRUE(replacement.startAfterExit(running.processId()));
    const QString mark = folder.file(QStringLiteral("started"));
    // Time for a start that does not wait to show; on a slow machine the check only weakens.
    QTest::qWait(300);
    // Closing stdin ends the read, so the shell writes ended and exits.
    running.closeWriteChannel();
    ASSERT_TRUE(running.waitForFinished(30000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
    EXPECT_EQ(SmallProgram::read(mark), QByteArray("after\n"))
        << "started before the old program ended";
}

// A new program that cannot start (here: its interpreter is missing) is taken back: the kept
// old one returns to its place and starts, told of the failure through its environment.
TEST_F(SelfReplacementTest, ANewProgramThatCannotStartGivesWayToTheOldOne) {
    // A shebang naming a missing interpreter makes the new program fail to run.
    SmallProgram::write(download, "#!/nonexistent/interpreter\n");
    // The old program exits at once on --version. Otherwise it writes old and the
    // SHOTWIRE_UPDATE_FAILED value into started beside itself.
    SmallProgram::write(program,
                        "#!/bin/sh\n[ \"$1\" = --version ] && exit 0\n"
                        "echo \"old $SHOTWIRE_UPDATE_FAILED\" > \"$(dirname \"$0\")/started\"\n");
    const QByteArray old = SmallProgram::read(program);
    PosixReplaceFileSystem files;
    SelfReplacement replacement(program, files);
    ASSERT_EQ(replacement.prepare(download), QString());
    ASSERT_EQ(replacement.commit(), QString());
    QProcess running;
    running.start(QStringLiteral("/bin/true"));
    ASSERT_TRUE(running.waitForStarted());
    // The pid is taken while the process runs, and the process has ended before startAfterExit is
    // called, so there is nothing to wait for.
    const qint64 ended = running.processId();
    ASSERT_TRUE(running.waitForFinished());
    ASSERT_TRUE(replacement.startAfterExit(ended));

    const QString mark = folder.file(QStringLiteral("started"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(mark), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(SmallProgram::read(mark), QByteArray("old 1\n"), 30000);
    EXPECT_EQ(SmallProgram::read(program), old);
    // Neither a kept shotwire.old nor the failed new program remains after the rollback.
    EXPECT_EQ(folderEntries(),
              (QStringList{QStringLiteral("shotwire"), QStringLiteral("started")}));
}

TEST_F(SelfReplacementTest, AnOlderKeptCopyIsReplacedByTheCurrentProgram) {
    // A stale kept copy exists beforehand; commit must overwrite it with the program it replaces.
    SmallProgram::write(folder.file(QStringLiteral("shotwire.old")), "#!/bin/sh\necho older\n");
    PosixReplaceFileSystem files;
    SelfReplacement replacement(program, files);
    ASSERT_EQ(replacement.prepare(download), QString());
    ASSERT_EQ(replacement.commit(), QString());
    EXPECT_EQ(SmallProgram::read(folder.file(QStringLiteral("shotwire.old"))),
              SmallProgram::oldVersion());
}

TEST_F(SelfReplacementTest, AFailingStepLeavesTheProgramAndItsFolderAsTheyWere) {
    using Step = FailingFileSystem::Step;
    // Each case names the file step FailingFileSystem breaks, the text the message must contain,
    // and whether prepare already fails.
    struct Case {
        Step step;
        QStringList inMessage;
        bool failsAtPrepare;
    };
    for (const Case& c :
         {Case{Step::Write, {folder.path(), "Read-only file system", "package manager"}, true},
          Case{Step::Keep, {program, "No space left on device", "Nothing was changed."}, false},
          Case{Step::Replace, {program, "Input/output error", "Nothing was changed."}, false}}) {
        // Each round starts from the old program, whatever an earlier round left behind.
        SmallProgram::write(program, SmallProgram::oldVersion());
        FailingFileSystem files(c.step);
        SelfReplacement replacement(program, files);
        const QString prepared = replacement.prepare(download);
        // If prepare fails, its result is the message; otherwise commit runs and its result is the
        // message.
        const QString message = c.failsAtPrepare ? prepared : replacement.commit();
        EXPECT_EQ(prepared.isEmpty(), !c.failsAtPrepare);
        for (const QString& part : c.inMessage)
            EXPECT_TRUE(message.contains(part)) << message.toStdString();
        if (c.failsAtPrepare) {
            // With nothing staged, commit refuses instead of touching the program.
            EXPECT_EQ(replacement.commit(),
                      QStringLiteral("No new program file has been prepared."));
        }
        EXPECT_EQ(SmallProgram::read(program), SmallProgram::oldVersion());
        EXPECT_EQ(folderEntries(), QStringList{QStringLiteral("shotwire")})
            << "nothing half-done stays behind";
    }
}

}  // namespace
