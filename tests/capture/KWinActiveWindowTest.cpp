/*
 * Checks that a foreground-window grab through WaylandScreenBackend is served by the scripted KWin
 * screenshot service with no pick by the user. It also checks that the portal's interactive pick
 * is used when KWin refuses or is absent, and that silence, or pixels that contradict their
 * description, fail with a message naming KWin and without a pick. The fixture puts KWin, the
 * portal and the backend on one private bus. grabWindow starts a request and waits for its
 * callback to fill an Answered.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QUrl>

#include "PrivateSessionBus.h"
#include "ScriptedKWinScreenShot.h"
#include "ScriptedScreenshotPortal.h"
#include "capture/wayland/WaylandScreenBackend.h"
#include "common/TempDir.h"
#include "common/WaitFor.h"

namespace {

using Answer = ScriptedKWinScreenShot::Answer;

// A window of 5 x 3 pixels as KWin writes it: QImage::Format_ARGB32_Premultiplied (6), one
// little-endian 0xAARRGGBB word a pixel, rows of 24 bytes of which the last 4 are padding.
constexpr int Width = 5, Height = 3, Stride = 24;

// The colour the backend must read back at (x, y). With x below 5 and y below 3, no channel goes
// above 160: for example, (4, 2) gives qRgb(160, 160, 0x11).
QRgb windowAt(int x, int y) {
    return qRgb(x * 40, y * 80, 0x11);
}

QByteArray windowBytes() {
    QByteArray bytes;
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            // Bytes go in memory order blue, green, red, alpha, so the little-endian word is
            // 0xFFRRGGBB and matches windowAt. For (4, 2) this appends 0x11, 160, 160, 0xFF.
            const char pixel[4] = {0x11, char(y * 80), char(x * 40), char(0xFF)};
            bytes.append(pixel, 4);
        }
        // Each row ends with 24 - 5 * 4 = 4 filler bytes, making 72 bytes in all. The backend must
        // step from row to row by the stride, not by the width.
        bytes.append(Stride - Width * 4, char(0xAB));
    }
    return bytes;
}

// This is the description sent with the pixels. Failure cases replace one key at a time, and the
// width, height and stride here must agree with windowBytes.
QVariantMap windowResults() {
    return {{QStringLiteral("type"), QStringLiteral("raw")},
            {QStringLiteral("width"), uint(Width)},
            {QStringLiteral("height"), uint(Height)},
            {QStringLiteral("stride"), uint(Stride)},
            {QStringLiteral("format"), uint(6)},
            {QStringLiteral("windowId"), QStringLiteral("{0b5e7f3a-0000-4000-8000-00000000002a}")},
            {QStringLiteral("scale"), 1.0}};
}

struct Answered {
    bool done = false;
    QImage picture;
    QString failure;
};

class KWinActiveWindowTest : public ::testing::Test {
  protected:
    KWinActiveWindowTest()
        : kwin(bus.connect(QStringLiteral("kwin"))),
          portal(bus.connect(QStringLiteral("portal"))),
          backend(bus.connect(QStringLiteral("client"))) {
        // Answers come: a loaded machine must not turn them into silence.
        backend.portal().setTimeouts(10000, 10000);
        backend.kwin().setTimeout(10000);
        kwin.results = windowResults();
        kwin.pixels = windowBytes();
    }

    // Checked before any request, so a bus or scripted service that did not come up stops the test
    // rather than showing up as a wrong answer.
    void SetUp() override {
        ASSERT_TRUE(bus.started());
        ASSERT_TRUE(kwin.registered());
        ASSERT_TRUE(portal.registered());
    }

    Answered grabWindow() {
        Answered answered;
        backend.request(CaptureArea::ForegroundWindow,
                        [&answered](const QImage& picture, const QString& failure) {
                            answered = {true, picture, failure};
                        });
        // The callback must not run before request returns; an answer given synchronously would
        // already have set done.
        EXPECT_FALSE(answered.done) << "answered inside the request";
        EXPECT_TRUE(waitFor([&answered] { return answered.done; }, 20000));
        return answered;
    }

    // Declared first so it is built before the members whose initialisers call bus.connect, since
    // members are initialised in declaration order.
    PrivateSessionBus bus;
    ScriptedKWinScreenShot kwin;
    ScriptedScreenshotPortal portal;
    WaylandScreenBackend backend;
    TempDir dir;
};

}  // namespace

TEST_F(KWinActiveWindowTest, TheFocusedWindowComesFromKWinWithoutAPick) {
    const Answered answered = grabWindow();
    ASSERT_EQ(answered.picture.size(), QSize(Width, Height)) << answered.failure.toStdString();
    for (int y = 0; y < Height; ++y) {
        for (int x = 0; x < Width; ++x) {
            EXPECT_EQ(answered.picture.pixel(x, y), windowAt(x, y)) << x << "," << y;
        }
    }
    EXPECT_TRUE(answered.failure.isEmpty());
    EXPECT_TRUE(portal.calls.isEmpty()) << "the user was asked to pick";
    ASSERT_EQ(kwin.calls.size(), 1);
    EXPECT_EQ(kwin.calls[0].value(QStringLiteral("include-decoration")), QVariant(true));
    EXPECT_EQ(kwin.calls[0].value(QStringLiteral("native-resolution")), QVariant(true));
}

TEST_F(KWinActiveWindowTest, ADesktopWithoutKWinOrOneThatRefusesLetsTheUserPick) {
    QImage picked(7, 4, QImage::Format_RGB32);
    picked.fill(qRgb(0x30, 0x60, 0x90));
    // The pass with KWin present runs first, because the second pass calls kwin.leave() and
    // nothing in the loop brings KWin back.
    for (const bool present : {true, false}) {
        SCOPED_TRACE(present ? "KWin refuses" : "no KWin");
        // Written anew: the portal's file in a temporary folder is removed once read.
        ASSERT_TRUE(picked.save(dir.file(QStringLiteral("picked.png")), "PNG"));
        kwin.answer = Answer::Refuse;
        if (!present) {
            kwin.leave();
        }
        portal.calls.clear();
        portal.uri = QUrl::fromLocalFile(dir.file(QStringLiteral("picked.png"))).toString();
        const Answered answered = grabWindow();
        EXPECT_EQ(answered.picture.size(), QSize(7, 4)) << answered.failure.toStdString();
        EXPECT_EQ(answered.picture.pixel(3, 2), qRgb(0x30, 0x60, 0x90));
        ASSERT_EQ(portal.calls.size(), 1);
        EXPECT_EQ(portal.calls[0].value(QStringLiteral("interactive")), QVariant(true));
        // A refusing KWin is asked once before the pick; an absent one is not asked at all. calls
        // is cleared after this check so the next pass counts from zero.
        EXPECT_EQ(kwin.calls.size(), present ? 1 : 0);
        kwin.calls.clear();
    }
}

TEST_F(KWinActiveWindowTest, SilenceOrAPictureUnlikeItsDescriptionFailsWithAMessage) {
    struct Case {
        const char* name;
        Answer answer;
        const char* key;
        QVariant value;
        qsizetype bytes;
        const char* told;
    };
    const qsizetype all = Stride * Height;
    // A stride of 16 is below the 5 * 4 = 20 bytes a row needs, and a width of 0 leaves no pixels,
    // so both descriptions contradict a buffer that is whole.
    const Case cases[] = {
        {"never", Answer::Never, "", {}, all, "did not send the window's picture within 1 second"},
        {"cut short", Answer::Picture, "", {}, all - 1, "71 bytes where 5 x 3 pixels need 72"},
        {"not raw", Answer::Picture, "type", QStringLiteral("png"), all, "type \"png\""},
        {"unknown format", Answer::Picture, "format", uint(99), all, "pixel format 99"},
        {"rows too short", Answer::Picture, "stride", uint(16), all, "rows of 16 bytes"},
        {"no width", Answer::Picture, "width", uint(0), all, "0 x 3 pixels"},
    };
    // A short KWin wait, so the case where KWin never answers ends quickly.
    backend.kwin().setTimeout(300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kwin.answer = c.answer;
        // Restored on each pass so only the key named by the case differs from a good description;
        // an empty key changes nothing.
        kwin.results = windowResults();
        if (*c.key) {
            kwin.results[QString::fromLatin1(c.key)] = c.value;
        }
        // left(c.bytes) trims only the cut-short case, which keeps 71 of the 24 * 3 = 72 bytes the
        // picture needs.
        kwin.pixels = windowBytes().left(c.bytes);
        const Answered answered = grabWindow();
        EXPECT_TRUE(answered.picture.isNull());
        EXPECT_TRUE(answered.failure.contains(QString::fromLatin1(c.told)))
            << answered.failure.toStdString();
        EXPECT_TRUE(answered.failure.contains(QStringLiteral("KWin")))
            << answered.failure.toStdString();
        EXPECT_TRUE(portal.calls.isEmpty()) << "a failed picture is not replaced by a pick";
    }
}
