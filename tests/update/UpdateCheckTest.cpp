/*
 * Drives UpdateCheck end to end against a local HTTP server holding control files signed by a
 * throw-away key. The fixture publishes a release and runs one check, either the start-up check or
 * the menu's. Tests then inspect the prompts the scripted user saw, the INI file, the server's
 * request log, the tabs' log and the program folder. Answers are queued in prompts before each
 * run, in the order the questions are expected. Further tests cover stored answers, failed
 * verification, builds without a server, the save round before a restart, stopped restarts and the
 * download percentage.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

#include "FailingFileSystem.h"
#include "LocalUpdateServer.h"
#include "PaperTabs.h"
#include "SmallProgram.h"
#include "TestPublisher.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "update/UpdateCheck.h"

namespace {

const QString kPlatform = QStringLiteral("linux-x86_64");
// Question texts are compared verbatim, including the \r that breaks the line.
const QString kQuestion =
    QStringLiteral("A new version of Shotwire found.\rDo you want do download this version?");
const QString kRestart = QStringLiteral("Shutting down application to update executable files ?");
using B = Prompts::Button;

class UpdateCheckTest : public ::testing::Test {
  public:
    void SetUp() override {
        // Proxy variables from the environment are cleared, so nothing stands between the check
        // and the local server.
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        // Fails early if the server script never reported its port.
        ASSERT_TRUE(server.isUp());
        config.baseUrl = server.baseUrl();
        config.publicKey = publisher.publicKey();
        // The release defaults to 1.2.0, so a published release is newer unless a test sets its
        // version to 1.0.0.
        config.currentVersion = QVersionNumber(1, 0, 0);
        config.platform = kPlatform;
        config.programPath = programFolder.file(QStringLiteral("shotwire"));
        config.downloadFolder = downloads.path();
        SmallProgram::write(config.programPath, SmallProgram::oldVersion());
        release.program = SmallProgram::newVersion();
        // Save paths are built by appending a file name to documents, as in tabs.documents +
        // "screen01.sw" below, hence the trailing slash.
        tabs.documents = documents.path() + QLatin1Char('/');
    }

    void publish() {
        // The control file goes to update/swupdate.INF and the program goes under update/ with the
        // release's file name.
        server.put(QStringLiteral("update/swupdate.INF"),
                   publisher.controlFile(kPlatform, release));
        server.put(QStringLiteral("update/") + release.file, release.program);
    }

    void writeIni(const QByteArray& text) const {
        QFile f(iniPath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QString iniPath() const { return iniFolder.file(QStringLiteral("shotwire.ini")); }
    QStringList iniLines() const {
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly)
                   ? QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts)
                   : QStringList();
    }

    // Runs one check, started at start-up or from the menu, to its end.
    void run(bool automatic, ReplaceFileSystem* files = nullptr) {
        QSettings ini(iniPath(), QSettings::IniFormat);
        // Each run builds its own QSettings and UpdateCheck; the INI file on disk is what later
        // runs and iniLines see.
        UpdateCheck check(config, ini, tabs, {&pane, &progress}, files);
        check.setProcessToOutlive(outlive);
        QSignalSpy finished(&check, &UpdateCheck::checkFinished);
        QSignalSpy restart(&check, &UpdateCheck::restartRequested);
        automatic ? check.checkAtStart() : check.checkNow();
        // The cursor is sampled right after the check starts, before any event loop runs, to catch
        // the hourglass it set.
        const QCursor* cursor = QGuiApplication::overrideCursor();
        hourglassAtStart = cursor && cursor->shape() == Qt::WaitCursor;
        // Waiting runs the event loop, so network replies and prompts are handled here, within 20
        // seconds.
        ASSERT_TRUE(finished.wait(20000));
        restarts = int(restart.count());
        autoCheck = check.AutoUpdateCheck;
    }

    bool programUnchanged() const {
        return SmallProgram::read(config.programPath) == SmallProgram::oldVersion();
    }
    bool downloadRequested() const {
        // Any request other than the control file counts as a download, for example
        // /update/shotwire-1.2.0.
        for (const QString& path : server.requests()) {
            if (path != QStringLiteral("/update/swupdate.INF")) {
                return true;
            }
        }
        return false;
    }

    LocalUpdateServer server;
    TestPublisher publisher;
    TempDir programFolder;
    TempDir downloads;
    TempDir iniFolder;
    TempDir documents;
    UpdateConfig config;
    TestPublisher::Release release;
    PaperTabs tabs;
    ScriptedPrompts prompts;
    QLabel pane;
    QProgressBar progress;
    qint64 outlive = 0;
    bool hourglassAtStart = false;
    bool autoCheck = false;
    int restarts = 0;
};

TEST_F(UpdateCheckTest, NoNewerVersionAtStartUpIsSilentAndTheCursorComesBack) {
    // The published version equals the current one, so there is nothing newer to offer.
    release.version = QStringLiteral("1.0.0");
    publish();
    pane.setText(QStringLiteral("before"));
    run(true);
    EXPECT_TRUE(hourglassAtStart);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(pane.text().isEmpty());  // the component's last status stays in the pane
    EXPECT_NE(pane.text(), QStringLiteral("before"));
    // The progress bar is back at 0 once the check has finished.
    EXPECT_EQ(progress.value(), 0);
}

TEST_F(UpdateCheckTest, NoNewerVersionFromTheMenuSaysSo) {
    release.version = QStringLiteral("1.0.0");
    publish();
    prompts.answer(B::Ok);
    run(false);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.text, QStringLiteral("No new version available"));
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Information);
    EXPECT_EQ(prompts.asked()[0].message.buttons, QList<B>({B::Ok}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, StartUpQuestionWithTheBoxNeverTickedAnsweredNo) {
    publish();
    prompts.answer(B::No);
    prompts.answerCheckBox(false);
    run(true);
    ASSERT_EQ(prompts.asked().size(), 1u);
    const auto& q = prompts.asked()[0];
    EXPECT_EQ(q.message.text, kQuestion);
    EXPECT_EQ(q.message.buttons, QList<B>({B::Yes, B::No}));
    EXPECT_EQ(q.checkBoxText, QStringLiteral("&Don't show this message again on start-up."));
    // Answering No with the box unticked still writes both keys under [Update]: 0 for the box and
    // 7 for the answer.
    EXPECT_TRUE(iniLines().contains(QStringLiteral("DontShowThisMessageAgaing=0")));
    EXPECT_TRUE(iniLines().contains(QStringLiteral("MsgDlgValue=7")));
    EXPECT_TRUE(iniLines().contains(QStringLiteral("[Update]")));
    EXPECT_FALSE(downloadRequested());
    // After a declined question the status pane is left empty, unlike the silent no-update case
    // where the last status stays.
    EXPECT_TRUE(pane.text().isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(programUnchanged());
}

// One row of the stored-answer table; name also becomes the test's suffix.
struct StoredAnswer {
    const char* name;
    const char* ini;  // the remembered answer, or nothing
    bool startUp;     // the start-up check, or the menu's
    bool asked;       // the question comes (answered No)
    bool downloads;   // the download starts without it (the restart question then answered No)
};

class UpdateStoredAnswer : public UpdateCheckTest,
                           public ::testing::WithParamInterface<StoredAnswer> {};

// A ticked box decides the start-up check alone; the menu's check always asks, and never
// offers the box.
TEST_P(UpdateStoredAnswer, DecidesTheStartUpCheckOnly) {
    const StoredAnswer& c = GetParam();
    publish();
    // An empty ini string means no INI file is written at all.
    if (*c.ini != '\0')
        writeIni(QByteArray(c.ini));
    // Queues No for the first question, if any comes. That is the download question, or the
    // restart question when a stored Yes starts the download directly.
    prompts.answer(B::No);
    run(c.startUp);
    if (c.asked) {
        ASSERT_EQ(prompts.asked().size(), 1u);
        EXPECT_EQ(prompts.asked()[0].message.text, kQuestion);
        EXPECT_TRUE(prompts.asked()[0].checkBoxText.isEmpty());
    } else if (c.downloads) {
        // A stored Yes skips the download question, so the only question is the restart one.
        EXPECT_EQ(prompts.askedTexts(), QStringList{kRestart});
    } else {
        EXPECT_TRUE(prompts.asked().empty());
    }
    EXPECT_EQ(downloadRequested(), c.downloads);
    EXPECT_TRUE(programUnchanged());
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// The box ticked, with the stored answer: as the tests above show, 7 is what a No writes and 6 is
// what a Yes writes.
const char kTickedNo[] = "[Update]\r\nDontShowThisMessageAgaing=1\r\nMsgDlgValue=7\r\n";
const char kTickedYes[] = "[Update]\r\nDontShowThisMessageAgaing=1\r\nMsgDlgValue=6\r\n";

// Only the start-up rows with a ticked box skip the question; every menu row asks, whatever is
// stored.
INSTANTIATE_TEST_SUITE_P(
    Answers, UpdateStoredAnswer,
    ::testing::Values(StoredAnswer{"StartUpTickedNo", kTickedNo, true, false, false},
                      StoredAnswer{"StartUpTickedYes", kTickedYes, true, false, true},
                      StoredAnswer{"MenuNothingStored", "", false, true, false},
                      StoredAnswer{"MenuTickedNo", kTickedNo, false, true, false},
                      StoredAnswer{"MenuTickedYes", kTickedYes, false, true, false}),
    [](const ::testing::TestParamInfo<StoredAnswer>& info) { return info.param.name; });

TEST_F(UpdateCheckTest, TickingTheBoxAndAnsweringYesIsRemembered) {
    publish();
    prompts.answer(B::Yes);
    prompts.answerCheckBox(true);
    // The queue holds Yes to the download, then No to the restart; the ticked box is answered
    // separately.
    prompts.answer(B::No);  // the restart question
    run(true);
    EXPECT_TRUE(iniLines().contains(QStringLiteral("DontShowThisMessageAgaing=1")));
    EXPECT_TRUE(iniLines().contains(QStringLiteral("MsgDlgValue=6")));
    EXPECT_EQ(prompts.askedTexts(), QStringList({kQuestion, kRestart}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, AStoppedMenuCheckShowsWhyAndReplacesNothing) {
    struct Case {
        const char* name;
        std::function<void(UpdateCheckTest&)> arrange;
        const char* reason;
    };
    // Each case spoils one part of the publication and gives the reason the final message must
    // start with.
    const std::vector<Case> cases = {
        {"wrong signature",
         [](UpdateCheckTest& t) {
             // A second key pair signs the file, so it does not verify against config.publicKey.
             // The program file itself is not published here.
             TestPublisher stranger;
             t.server.put(QStringLiteral("update/swupdate.INF"),
                          stranger.controlFile(kPlatform, t.release));
         },
         "The update information is not signed by Shotwire's publisher."},
        {"wrong checksum",
         [](UpdateCheckTest& t) {
             // The control file announces the hash of other bytes, while the true program is
             // published.
             t.release.announcedSha256 = TestPublisher::sha256("another program");
             t.publish();
         },
         "The downloaded file does not match its published checksum."},
        {"truncated download",
         [](UpdateCheckTest& t) {
             t.publish();
             // Places a .cut file holding 10 beside the program. The expected message shows the
             // download then ends after 10 of the 51 announced bytes.
             t.server.put(QStringLiteral("update/shotwire-1.2.0.cut"), "10");
         },
         "The download is incomplete (10 of 51 bytes)."},
    };
    // 51 is the length of SmallProgram::newVersion, the size announced in the truncated case's
    // expected message.
    ASSERT_EQ(SmallProgram::newVersion().size(), 51);
    for (const Case& c : cases) {
        prompts.clear();
        c.arrange(*this);
        // With a bad signature the check stops before asking to download, so only the final Ok is
        // queued.
        const bool fetches = c.name != std::string("wrong signature");
        if (fetches) {
            prompts.answer(B::Yes);  // download it
        }
        // Ok dismisses the message that explains the stop.
        prompts.answer(B::Ok);
        run(false);
        ASSERT_FALSE(prompts.asked().empty()) << c.name;
        const auto& shown = prompts.asked().back().message;
        // The reason and the fixed ending are joined with \r.
        EXPECT_EQ(shown.text.toStdString(), std::string(c.reason) + "\rUpdate discontinued")
            << c.name;
        EXPECT_EQ(shown.kind, Prompts::Kind::Information);
        EXPECT_TRUE(programUnchanged()) << c.name;
        // Whatever failed, nothing is left in the download folder.
        EXPECT_TRUE(QDir(downloads.path()).isEmpty()) << c.name;
        EXPECT_FALSE(prompts.askedTexts().contains(kRestart)) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
    }
}

TEST_F(UpdateCheckTest, UnreachableServerIsSilentAtStartUpAndExplainedFromTheMenu) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
    closed.close();
    // The start-up run must ask nothing, so no answer is queued for it.
    run(true);
    EXPECT_TRUE(prompts.asked().empty());
    prompts.answer(B::Ok);
    run(false);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(prompts.asked()[0].message.text.startsWith(
        QStringLiteral("Cannot read the update information")));
    EXPECT_TRUE(prompts.asked()[0].message.text.endsWith(QStringLiteral("\rUpdate discontinued")));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UpdateCheckTest, ABuildWithoutAServerAsksNothingAndTheMenuSaysWhy) {
    release.version = QStringLiteral("1.0.0");
    publish();
    const QString plain = QStringLiteral("This build of Shotwire has no update server.");
    const QString packaged = QStringLiteral(
        "This build of Shotwire has no update server; updates come with your package manager.");
    struct Case {
        const char* name;
        bool address;
        bool key;
        bool packageManaged;
        QString menuText;
    };
    const std::vector<Case> cases = {
        {"no address", false, true, false, plain},
        {"no key", true, false, false, plain},
        {"a distribution's package", false, false, true, packaged},
    };
    QSettings ini(iniPath(), QSettings::IniFormat);
    // Kept alive to the end, so a request one of them started would still reach the server.
    std::vector<std::unique_ptr<UpdateCheck>> checks;
    for (const Case& c : cases) {
        // Each case takes away the address, the key, or both while marking the build
        // package-managed.
        UpdateConfig without = config;
        without.baseUrl = c.address ? config.baseUrl : QUrl();
        without.publicKey = c.key ? config.publicKey : QByteArray();
        without.packageManaged = c.packageManaged;
        pane.setText(QStringLiteral("before"));
        prompts.clear();
        auto& check = *checks.emplace_back(std::make_unique<UpdateCheck>(
            without, ini, tabs, UpdateCheck::StatusBar{&pane, &progress}));
        check.checkAtStart();
        // Without an address or a key the check ends at once, so isRunning is already false and no
        // event loop is needed.
        EXPECT_FALSE(check.isRunning()) << c.name;
        EXPECT_TRUE(prompts.asked().empty()) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
        prompts.answer(B::Ok);
        check.checkNow();
        EXPECT_FALSE(check.isRunning()) << c.name;
        ASSERT_EQ(prompts.asked().size(), 1u) << c.name;
        EXPECT_EQ(prompts.asked()[0].message.text, c.menuText) << c.name;
        EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Information) << c.name;
        // The status pane keeps its text, which shows the check never reached the update
        // component.
        EXPECT_EQ(pane.text(), QStringLiteral("before")) << c.name;
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << c.name;
    }
    // A build with both asks once; by the time it has its answer the server has logged
    // whatever reached it.
    run(true);
    // Exactly one request: the three cut-down checks above sent none.
    EXPECT_EQ(server.requests(), QStringList{"/update/swupdate.INF"});
}

TEST_F(UpdateCheckTest, RestartSavesEachModifiedTabReplacesTheProgramAndStartsTheNewOne) {
    publish();
    // This file sits in the download folder and is listed as one the program made. Saving it must
    // move it into the documents folder.
    const QString grab = downloads.file(QStringLiteral("screen01.sw"));  // a working document
    const QString loaded = documents.file(QStringLiteral("mine.sw"));
    SmallProgram::write(grab, "grab before");
    SmallProgram::write(loaded, "loaded before");
    // Only grab is a working file. Tab 1 is unmodified and must be neither shown nor written.
    tabs.working = {grab};
    tabs.tabs = {{grab, true, "grab after"},
                 {documents.file(QStringLiteral("other.sw")), false, "untouched"},
                 {loaded, true, "loaded after"}};
    QProcess running;  // stands in for this program, which ends after the restart request
    // sleep 0.5 keeps the pid alive past the restart request, so the new program has to wait for
    // it to end.
    running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("0.5")});
    ASSERT_TRUE(running.waitForStarted());
    outlive = running.processId();
    // Yes to the download, to the restart, and to the save question for each of the two modified
    // tabs.
    for (B b : {B::Yes, B::Yes, B::Yes, B::Yes}) {
        prompts.answer(b);
    }
    run(false);

    EXPECT_EQ(prompts.askedTexts(),
              QStringList({kQuestion, kRestart, QStringLiteral("Save changes?"),
                           QStringLiteral("Save changes?")}));
    // Tab 0 is written under its own name into the documents folder, and then the working file is
    // dropped. Tab 2 is written in place. Tab 1 never appears.
    EXPECT_EQ(tabs.log, QStringList({QStringLiteral("show 0"),
                                     QStringLiteral("write 0 ") + tabs.documents +
                                         QStringLiteral("screen01.sw"),
                                     QStringLiteral("drop ") + grab, QStringLiteral("show 2"),
                                     QStringLiteral("write 2 ") + loaded}));
    EXPECT_EQ(SmallProgram::read(tabs.documents + QStringLiteral("screen01.sw")), "grab after");
    EXPECT_EQ(SmallProgram::read(loaded), "loaded after");
    // The working file was removed from the download folder.
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(SmallProgram::read(config.programPath), SmallProgram::newVersion());
    EXPECT_EQ(SmallProgram::read(config.programPath + QStringLiteral(".old")),
              SmallProgram::oldVersion());
    ASSERT_TRUE(running.waitForFinished(5000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programFolder.file(QStringLiteral("started"))), 5000);
}

TEST_F(UpdateCheckTest, NoToSaveChangesDropsOnlyTheProgramsOwnWorkingFile) {
    publish();
    const QString grab = downloads.file(QStringLiteral("screen01.sw"));
    const QString loaded = documents.file(QStringLiteral("mine.sw"));
    SmallProgram::write(grab, "grab");
    SmallProgram::write(loaded, "loaded");
    tabs.working = {grab};
    tabs.tabs = {{grab, true, "x"}, {loaded, true, "y"}};
    QProcess running;
    running.start(QStringLiteral("/bin/true"));
    // Taken before it ends: an ended QProcess answers 0, which names no process.
    ASSERT_TRUE(running.waitForStarted());
    // The process has already ended by the restart, so the new program need not wait.
    outlive = running.processId();
    ASSERT_TRUE(running.waitForFinished());
    // Yes to the download and the restart, then No to both save questions.
    for (B b : {B::Yes, B::Yes, B::No, B::No}) {
        prompts.answer(b);
    }
    run(false);
    // No drops the working file the program made. The document the user loaded keeps its old
    // content on disk.
    EXPECT_FALSE(QFile::exists(grab));
    EXPECT_EQ(SmallProgram::read(loaded), "loaded");
    EXPECT_EQ(restarts, 1);
}

TEST_F(UpdateCheckTest, AProgramFolderThatCannotBeWrittenRefusesBeforeAnythingIsSaved) {
    publish();
    tabs.tabs = {{documents.file(QStringLiteral("mine.sw")), true, "y"}};
    // Writing to the program folder fails, and the check finds this before the save round begins.
    FailingFileSystem readOnly(FailingFileSystem::Step::Write);
    prompts.answer(B::Yes);
    prompts.answer(B::Yes);
    // Ok dismisses the error that follows the two Yes answers.
    prompts.answer(B::Ok);
    run(false, &readOnly);
    ASSERT_EQ(prompts.asked().size(), 3u);
    const auto& refusal = prompts.asked()[2].message;
    EXPECT_EQ(refusal.kind, Prompts::Kind::Error);
    EXPECT_TRUE(refusal.text.contains(QStringLiteral("package manager")));
    // The refusal comes before any tab is shown or saved.
    EXPECT_TRUE(tabs.log.isEmpty());
    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(programUnchanged());
    // No staged or kept copy is left in the program folder either.
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("shotwire")}));
}

struct StoppedRestart {
    const char* name;
    B secondAnswer;
    FailingFileSystem::Step failing;
    bool error;
};

class UpdateRestartStopped : public UpdateCheckTest,
                             public ::testing::WithParamInterface<StoppedRestart> {};

// What the user saved stays saved; what they did not answer yet stays as it was; the program
// file is the old one, and nothing waits to start.
TEST_P(UpdateRestartStopped, KeepsTheOldProgramAndEveryTab) {
    const StoppedRestart& c = GetParam();
    publish();
    const QString grab = downloads.file(QStringLiteral("screen01.sw"));
    const QString loaded = documents.file(QStringLiteral("mine.sw"));
    SmallProgram::write(grab, "grab before");
    SmallProgram::write(loaded, "loaded before");
    tabs.working = {grab};
    tabs.tabs = {{grab, true, "grab after"}, {loaded, true, "loaded after"}};
    // The queue holds Yes to the download, the restart and the first save; the case's second
    // answer; and an Ok for an error, if one comes.
    for (B b : {B::Yes, B::Yes, B::Yes, c.secondAnswer, B::Ok}) {
        prompts.answer(b);
    }
    // With Step::None no file step fails, and the stop comes from Cancel.
    FailingFileSystem files(c.failing);
    run(false, &files);

    EXPECT_EQ(restarts, 0);
    EXPECT_TRUE(programUnchanged());
    EXPECT_EQ(QDir(programFolder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("shotwire")}));
    // The first tab was saved before the round stopped; the second as the answer says.
    EXPECT_EQ(SmallProgram::read(tabs.documents + QStringLiteral("screen01.sw")), "grab after");
    // Cancel leaves the second document untouched; in the failing cases both tabs were saved
    // before the file step failed.
    EXPECT_EQ(SmallProgram::read(loaded), c.error ? "loaded after" : "loaded before");
    // Four questions when cancelled; five when an error follows: download, restart, two saves,
    // then the error.
    ASSERT_EQ(prompts.asked().size(), c.error ? 5u : 4u)
        << prompts.askedTexts().join('|').toStdString();
    EXPECT_EQ(prompts.askedTexts().mid(2, 2),
              QStringList({QStringLiteral("Save changes?"), QStringLiteral("Save changes?")}));
    if (c.error) {
        EXPECT_EQ(prompts.asked()[4].message.kind, Prompts::Kind::Error);
        EXPECT_TRUE(prompts.asked()[4].message.text.endsWith("Nothing was changed."))
            << prompts.asked()[4].message.text.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stops, UpdateRestartStopped,
    ::testing::Values(
        StoppedRestart{"CancelAtTheSecondTab", B::Cancel, FailingFileSystem::Step::None, false},
        StoppedRestart{"KeepingTheOldProgramFails", B::Yes, FailingFileSystem::Step::Keep, true},
        StoppedRestart{"TheReplacementFails", B::Yes, FailingFileSystem::Step::Replace, true}),
    [](const ::testing::TestParamInfo<StoppedRestart>& info) { return info.param.name; });

TEST_F(UpdateCheckTest, AMenuClickDuringTheStartUpCheckShowsItsOutcome) {
    release.version = QStringLiteral("1.0.0");
    publish();
    QSettings ini(iniPath(), QSettings::IniFormat);
    UpdateCheck check(config, ini, tabs, {&pane, &progress});
    QSignalSpy finished(&check, &UpdateCheck::checkFinished);
    prompts.answer(B::Ok);
    check.checkAtStart();
    check.checkNow();
    ASSERT_TRUE(finished.wait(20000));
    // checkNow during the running start-up check still shows the outcome, as a menu check would,
    // yet only one request reaches the server.
    EXPECT_EQ(prompts.askedTexts(), QStringList({QStringLiteral("No new version available")}));
    EXPECT_EQ(server.requests().size(), 1);
}

TEST(UpdateProgress, PercentOfTheDownload) {
    struct Case {
        qint64 position, size;
        int percent;
    };
    // A zero or negative size gives 0, and 199 of 200 rounds down to 99.
    for (const Case& c : {Case{0, 0, 0}, Case{10, -1, 0}, Case{0, 200, 0}, Case{50, 200, 25},
                          Case{199, 200, 99}, Case{200, 200, 100},
                          // beyond 21 MB a 32-bit product would have overflowed
                          Case{60000000, 80000000, 75}}) {
        // percentOf is static, so it is checked without any check running.
        EXPECT_EQ(UpdateCheck::percentOf(c.position, c.size), c.percent)
            << c.position << "/" << c.size;
    }
}

}  // namespace
