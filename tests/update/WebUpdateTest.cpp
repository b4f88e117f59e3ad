/*
 * Runs WebUpdate end to end against a LocalUpdateServer on loopback, with a TestPublisher signing
 * control files and a RecordedEvents sink recording status codes, log lines, answers and restart
 * offers. SetUp points the config at the server, the publisher's public key, version 1.0.0,
 * kPlatform and an empty temporary download folder. Each test then shapes what the server holds,
 * usually through publish(), and calls run() for one whole check. Assertions read the recorded
 * codes and log, the server's list of requested paths, and whether the download folder stayed
 * empty. A parameterised suite walks a table of refusals, and single tests cover an unreachable
 * server, the built-in configuration, a 200 MiB download's memory peak and a deadline.
 */
#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTcpServer>
#include <functional>

#include "LocalUpdateServer.h"
#include "RecordedEvents.h"
#include "TestPublisher.h"
#include "common/PeakMemory.h"
#include "common/TempDir.h"
#include "update/WebUpdate.h"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer keeps freed memory in quarantine (256 MB by default), which the download test's
// peak would count as growth; a small quarantine leaves the measure to the program's own buffers.
extern "C" const char* __asan_default_options() {
    return "quarantine_size_mb=8";
}
#endif

namespace {

// The section name every published control file is signed for; a file whose only section names
// another platform is expected to end with code 4.
const QString kPlatform = QStringLiteral("linux-x86_64");
// Path under the server root; the server records requests for it with a leading slash, as
// /update/swupdate.INF.
const QString kInf = QStringLiteral("update/swupdate.INF");

// Letters stepping by 7 through A to Z: byte 0 is A, byte 1 is H, byte 4 wraps to C. Because 7 and
// 26 share no factor, the pattern repeats every 26 bytes and is the same on every run.
QByteArray programBytes(int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes += char('A' + (i * 7) % 26);
    }
    return bytes;
}

class WebUpdateTest : public ::testing::Test {
  public:
    void SetUp() override {
        qunsetenv("http_proxy");
        qunsetenv("HTTP_PROXY");
        ASSERT_TRUE(server.isUp());
        config.baseUrl = server.baseUrl();
        config.publicKey = publisher.publicKey();
        config.currentVersion = QVersionNumber(1, 0, 0);
        config.platform = kPlatform;
        config.downloadFolder = downloads.path();
        // 300000 bytes is the size the progress and incomplete-download messages below expect; the
        // content must be set before publish() signs the release.
        release.program = programBytes(300000);
    }

    // Serves a control file signed for kPlatform that describes the release as it is now, plus the
    // program bytes under update/ and the release's file name. Later changes to release reach
    // neither file, so cases that alter the checksum change release first and then publish.
    void publish() {
        server.put(kInf, publisher.controlFile(kPlatform, release));
        server.put(QStringLiteral("update/") + release.file, release.program);
    }

    // Runs one check to its end.
    void run() {
        WebUpdate update(config, events);
        QSignalSpy finished(&update, &WebUpdate::finished);
        update.start();
        // The spy is attached before start() and the count is checked before waiting, because
        // finished may already have been emitted inside start(). Waiting alone would then block
        // for a second signal until the 20 s limit.
        ASSERT_TRUE(finished.count() == 1 || finished.wait(20000));
    }

    bool downloadsEmpty() const {
        // Hidden files are listed too, so a dot-named partial download left behind also counts.
        return QDir(downloads.path()).entryList(QDir::Files | QDir::Hidden).isEmpty();
    }

    LocalUpdateServer server;
    TestPublisher publisher;
    TempDir downloads;
    UpdateConfig config;
    TestPublisher::Release release;
    RecordedEvents events;
};

TEST_F(WebUpdateTest, SameOrOlderVersionReportsNoNewVersionWithoutDownloading) {
    // Each version is equal to or older than the configured 1.0.0, whether written with three
    // parts or two.
    for (const char* version : {"1.0.0", "1.0", "0.9.9"}) {
        events = RecordedEvents();
        release.version = QString::fromLatin1(version);
        publish();
        run();
        ASSERT_FALSE(events.codes.isEmpty());
        EXPECT_EQ(events.codes.last(), 4) << version;
        EXPECT_EQ(events.restarts, 0);
    }
    // The server's list covers all three runs; every entry being the control file shows that no
    // run asked for a program.
    for (const QString& path : server.requests()) {
        EXPECT_EQ(path, QStringLiteral("/update/swupdate.INF"));
    }
}

TEST_F(WebUpdateTest, NewerVersionIsDownloadedCheckedAndOfferedForRestart) {
    publish();
    run();
    ASSERT_EQ(events.restarts, 1) << events.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(events.offeredProgram, release.program);
    EXPECT_FALSE(QFile::exists(events.offeredPath));  // removed after the restart was refused
    EXPECT_TRUE(downloadsEmpty());
    // Exactly two requests in this order: the control file, then the program file it names.
    EXPECT_EQ(server.requests(), QStringList({QStringLiteral("/update/swupdate.INF"),
                                              QStringLiteral("/update/shotwire-1.2.0")}));
    // The announcement, the cancel question before the download, progress up to the size,
    // then the end of the connection before the restart question.
    const int announce = events.log.indexOf(QStringLiteral("status 3 Download update 1.2.0"));
    // The entries after the announcement are checked by position: the cancel question, then
    // progress at 0 of 300000 bytes.
    ASSERT_GE(announce, 0);
    EXPECT_EQ(events.log.value(announce + 1), QStringLiteral("cancel?"));
    EXPECT_EQ(events.log.value(announce + 2), QStringLiteral("progress shotwire-1.2.0 0 300000"));
    EXPECT_TRUE(events.log.contains(QStringLiteral("progress shotwire-1.2.0 300000 300000")));
    const int end = events.log.size();
    // The last three entries show the connection is closed after the download and before the
    // restart question.
    EXPECT_EQ(events.log.mid(end - 3),
              QStringList({QStringLiteral("downloaded shotwire-1.2.0"),
                           QStringLiteral("status 3 Closed Internet connection"),
                           QStringLiteral("restart")}));
    EXPECT_FALSE(events.codes.contains(2));
}

TEST_F(WebUpdateTest, DecliningBeforeTheDownloadClosesTheConnection) {
    publish();
    // With cancel set, the recorder's answer to the cancel question ends the update before the
    // program file is requested.
    events.cancel = true;
    run();
    EXPECT_EQ(events.log.last(), QStringLiteral("status 3 Closed Internet connection"));
    EXPECT_EQ(events.restarts, 0);
    EXPECT_EQ(server.requests(), QStringList({QStringLiteral("/update/swupdate.INF")}));
}

TEST_F(WebUpdateTest, NoSectionForThisPlatformMeansNothingNew) {
    server.put(kInf, publisher.controlFile(QStringLiteral("windows-x86_64"), release));
    run();
    EXPECT_EQ(events.codes.last(), 4);
}

// name labels failures and becomes the test's name; arrange shapes the server or config before
// run(); reason must appear in the final text; downloads says whether the program file should have
// been requested.
struct Refusal {
    const char* name;
    std::function<void(WebUpdateTest&)> arrange;
    const char* reason;
    bool downloads;
};

class WebUpdateRefusal : public WebUpdateTest, public ::testing::WithParamInterface<int> {};

const std::vector<Refusal>& refusals() {
    // Built once on first use and shared by the instantiation and every test, so an index means
    // the same case everywhere.
    static const std::vector<Refusal> cases = {
        {"signed by another key",
         [](WebUpdateTest& t) {
             // A second publisher with its own key, while config keeps the fixture publisher's
             // key, so the signature check fails before any download.
             TestPublisher stranger;
             t.server.put(kInf, stranger.controlFile(kPlatform, t.release));
             t.server.put(QStringLiteral("update/shotwire-1.2.0"), t.release.program);
         },
         "not signed by Shotwire's publisher", false},
        {"version changed after signing",
         [](WebUpdateTest& t) {
             QByteArray inf = t.publisher.controlFile(kPlatform, t.release);
             // Editing the text after signing leaves a well-formed file that its signature no
             // longer covers.
             inf.replace("Version=1.2.0", "Version=9.0.0");
             t.server.put(kInf, inf);
         },
         "not signed by Shotwire's publisher", false},
        {"no key built in",
         [](WebUpdateTest& t) {
             t.config.publicKey.clear();
             t.publish();
         },
         "no key to check updates with", false},
        {"damaged control file",
         [](WebUpdateTest& t) {
             // Unsigned, with a file name that climbs out of the folder; the expected reason is
             // the file name, not the missing signature.
             t.server.put(kInf, "[linux-x86_64]\nVersion=1.2.0\nFile=../../etc/passwd\n");
         },
         "damaged (file name)", false},
        {"repeated entry",
         [](WebUpdateTest& t) {
             // A second value after the signed one must not slip past the signature.
             t.server.put(kInf,
                          t.publisher.controlFile(kPlatform, t.release) + "Version=9.0.0\r\n");
         },
         "damaged (a repeated entry)", false},
        {"control file missing", [](WebUpdateTest&) {}, "Cannot read the update information",
         false},
        {"control file too large",
         [](WebUpdateTest& t) { t.server.put(kInf, QByteArray(70000, '#')); },
         "The update information is too large.", false},
        {"wrong checksum",
         [](WebUpdateTest& t) {
             // publish() signs the changed checksum, so the control file is accepted and the
             // mismatch can only show after the download.
             t.release.announcedSha256 = TestPublisher::sha256("something else");
             t.publish();
         },
         "does not match its published checksum", true},
        {"file shorter than announced",
         [](WebUpdateTest& t) {
             t.publish();
             t.server.put(QStringLiteral("update/shotwire-1.2.0"), t.release.program.left(1000));
         },
         "incomplete (1000 of 300000 bytes)", true},
        {"connection broken off",
         [](WebUpdateTest& t) {
             t.publish();
             // A .cut entry beside the file makes the server break the transfer off after that
             // many bytes, as the expected 120000 of 300000 shows.
             t.server.put(QStringLiteral("update/shotwire-1.2.0.cut"), "120000");
         },
         "incomplete (120000 of 300000 bytes)", true},
        {"file longer than announced",
         [](WebUpdateTest& t) {
             t.publish();
             t.server.put(QStringLiteral("update/shotwire-1.2.0"), t.release.program + "extra");
         },
         "larger than announced", true},
        {"program file missing",
         [](WebUpdateTest& t) {
             t.server.put(kInf, t.publisher.controlFile(kPlatform, t.release));
         },
         "The download failed", true},
    };
    return cases;
}

TEST_P(WebUpdateRefusal, StopsWithTheReasonAndKeepsNothing) {
    const Refusal& c = refusals()[size_t(GetParam())];
    c.arrange(*this);
    run();
    ASSERT_FALSE(events.codes.isEmpty());
    EXPECT_EQ(events.codes.last(), 2) << c.name;
    EXPECT_TRUE(events.lastText.contains(QString::fromUtf8(c.reason)))
        << c.name << ": " << events.lastText.toStdString();
    EXPECT_EQ(events.restarts, 0) << c.name;
    EXPECT_TRUE(downloadsEmpty()) << c.name;
    // Qt may send a download again once when the server closes a kept-alive connection under
    // it, so the program file counts as asked for or not, not how often.
    const QStringList requests = server.requests();
    EXPECT_EQ(requests.count(QStringLiteral("/update/swupdate.INF")), 1) << c.name;
    // Any request beyond the control file means the program was asked for, and that must match the
    // case's downloads flag.
    EXPECT_EQ(requests.size() > 1, c.downloads)
        << c.name << ": " << requests.join(' ').toStdString();
}

// One instance per table entry; the generator turns each case name into a valid test name, so
// "signed by another key" becomes signed_by_another_key.
INSTANTIATE_TEST_SUITE_P(Cases, WebUpdateRefusal, ::testing::Range(0, int(refusals().size())),
                         [](const auto& info) {
                             std::string name = refusals()[size_t(info.param)].name;
                             for (char& ch : name) {
                                 // The unsigned char cast keeps isalnum defined for bytes above
                                 // 127.
                                 ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             }
                             return name;
                         });

TEST_F(WebUpdateTest, UnreachableServerStopsWithCodeTwo) {
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    // The port was handed out and is now closed, so nothing listens there and the connection is
    // refused.
    closed.close();
    config.baseUrl = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
    run();
    EXPECT_EQ(events.codes, QList<int>({3, 2}));
    EXPECT_TRUE(events.lastText.startsWith(QStringLiteral("Cannot read the update information")));
}

TEST_F(WebUpdateTest, BuiltInAddressCanBeOverriddenFromTheEnvironment) {
    // builtIn() reads the variable when called, so it is set only around this call and unset
    // before the plain builtIn() below.
    qputenv("SHOTWIRE_UPDATE_URL", "http://127.0.0.1:1/test");
    const UpdateConfig overridden = UpdateConfig::builtIn();
    qunsetenv("SHOTWIRE_UPDATE_URL");
    EXPECT_EQ(overridden.controlFileUrl().toString(),
              QStringLiteral("http://127.0.0.1:1/test/update/swupdate.INF"));
    const UpdateConfig builtIn = UpdateConfig::builtIn();
    EXPECT_NE(builtIn.baseUrl, overridden.baseUrl);
    EXPECT_EQ(builtIn.platform, QStringLiteral("linux-x86_64"));
    EXPECT_FALSE(builtIn.currentVersion.isNull());
    // The key is the one the build was configured with, and a public key only.
    const QByteArray configuredKey = QByteArray::fromHex(QByteArrayLiteral(CONFIGURED_UPDATE_KEY));
    EXPECT_EQ(builtIn.publicKey, configuredKey);
    EXPECT_EQ(builtIn.publicKey.size(), configuredKey.isEmpty() ? 0 : 32);
}

// The built-in configuration, given this test's own key and server, takes the signature path:
// a control file signed by another key is refused and one signed by the given key is accepted.
TEST_F(WebUpdateTest, BuiltInConfigurationChecksTheSignatureWithItsKey) {
    // Points builtIn() at this server, then replaces key, version and folder so only the signature
    // check decides each pass.
    qputenv("SHOTWIRE_UPDATE_URL", server.baseUrl().toString().toUtf8());
    config = UpdateConfig::builtIn();
    qunsetenv("SHOTWIRE_UPDATE_URL");
    config.publicKey = publisher.publicKey();
    config.currentVersion = QVersionNumber(1, 0, 0);
    config.downloadFolder = downloads.path();
    ASSERT_TRUE(config.hasServer());

    TestPublisher stranger;
    server.put(kInf, stranger.controlFile(config.platform, release));
    server.put(QStringLiteral("update/") + release.file, release.program);
    run();
    ASSERT_FALSE(events.codes.isEmpty());
    EXPECT_EQ(events.codes.last(), 2);
    EXPECT_EQ(events.lastText,
              QStringLiteral("The update information is not signed by Shotwire's publisher."));
    EXPECT_EQ(events.restarts, 0);
    EXPECT_EQ(server.requests(), QStringList({QStringLiteral("/update/swupdate.INF")}));

    // Second pass: the program already on the server is now announced by a file signed with the
    // configured key.
    events = RecordedEvents();
    server.put(kInf, publisher.controlFile(config.platform, release));
    run();
    ASSERT_EQ(events.restarts, 1) << events.log.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(events.offeredProgram, release.program);
    EXPECT_FALSE(events.codes.contains(2));
}

TEST_F(WebUpdateTest, ControlFileIsLookedUpBelowTheBaseAddress) {
    config.baseUrl = QUrl(QStringLiteral("http://example.org/mirror/"));
    EXPECT_EQ(config.controlFileUrl().toString(),
              QStringLiteral("http://example.org/mirror/update/swupdate.INF"));
    config.baseUrl = QUrl(QStringLiteral("http://example.org"));
    EXPECT_EQ(config.controlFileUrl().toString(),
              QStringLiteral("http://example.org/update/swupdate.INF"));
}

// The bytes the server generates, hashed here as they would arrive: byte i is i % 251.
QByteArray PatternSha256(qint64 size) {
    // One cycle is 251 × 4177 = 1048427 bytes, a whole number of 251-byte periods, so cycles
    // placed back to back continue i % 251 without a seam.
    QByteArray cycle;
    for (int i = 0; i < 251 * 4177; ++i) {
        cycle += static_cast<char>(i % 251);
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // 200 MiB is 209715200 bytes: 200 whole cycles, then a final 29800-byte piece cut by first().
    for (qint64 left = size; left > 0; left -= cycle.size()) {
        hash.addData(QByteArrayView(cycle).first(std::min<qint64>(left, cycle.size())));
    }
    return hash.result();
}

// Notes the peak when the download is complete and hashes the file without holding it.
class PeakAtRestart : public RecordedEvents {
  public:
    qint64 peakKiB = -1;
    QByteArray fileSha256;

    void WebUpdate1AppRestart(const QString& newProgram, bool& allow) override {
        // Read before the file is opened and hashed, so the figure is the download's own peak.
        peakKiB = PeakMemory::peakKiB();
        ++restarts;
        QFile f(newProgram);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        // Hashing from the device reads the file in pieces; if opening or reading fails,
        // fileSha256 stays empty and the comparison fails.
        if (f.open(QIODevice::ReadOnly) && hash.addData(&f)) {
            fileSha256 = hash.result();
        }
        allow = false;
    }
};

// 200 MiB at loopback speed, far faster than it can be hashed and written: what waits must
// wait in the socket, not in memory.
TEST_F(WebUpdateTest, LargeDownloadKeepsMemoryBoundedWhateverTheLinkSpeed) {
    constexpr qint64 kSize = qint64{200} * 1024 * 1024;
    constexpr qint64 kBoundKiB = 64 * 1024;
    release.announcedSize = kSize;
    release.announcedSha256 = PatternSha256(kSize);
    server.put(kInf, publisher.controlFile(kPlatform, release));
    // A .generate entry makes the server produce that many bytes of the i % 251 pattern rather
    // than holding them.
    server.put(QStringLiteral("update/shotwire-1.2.0.generate"), QByteArray::number(kSize));
    PeakAtRestart measured;
    // Resetting keeps earlier tests in this process out of the peak; before is the baseline taken
    // after the reset.
    ASSERT_TRUE(PeakMemory::resetPeak());
    const qint64 before = PeakMemory::peakKiB();
    {
        WebUpdate update(config, measured);
        QSignalSpy finished(&update, &WebUpdate::finished);
        update.start();
        ASSERT_TRUE(finished.wait(120000));
    }
    ASSERT_EQ(measured.restarts, 1) << measured.lastText.toStdString();
    EXPECT_EQ(measured.fileSha256, release.announcedSha256);
    // Growth from baseline to the peak at restart must stay under 64 MiB, less than a third of the
    // file.
    EXPECT_LT(measured.peakKiB - before, kBoundKiB)
        << "peak grew by " << (measured.peakKiB - before) / 1024 << " MiB";
}

TEST_F(WebUpdateTest, ControlFileThatTricklesEndsAtTheDeadlineAsTimedOut) {
    // A 1.5 s limit on the whole check, apart from any per-transfer timeout.
    config.checkDeadlineMs = 1500;
    server.put(kInf, publisher.controlFile(kPlatform, release));
    // A byte every 0.2 s never lets the transfer timeout fire.
    server.put(kInf + QStringLiteral(".trickle"), "0.2");
    QElapsedTimer clock;
    clock.start();
    run();
    // Ten seconds is well above the 1.5 s deadline and still below run()'s 20 s wait.
    EXPECT_LT(clock.elapsed(), 10000);
    ASSERT_FALSE(events.codes.isEmpty());
    EXPECT_EQ(events.codes.last(), 2);
    EXPECT_EQ(events.lastText, QStringLiteral("Cannot read the update information (timed out)."));
    EXPECT_EQ(events.restarts, 0);
}

}  // namespace
