/*
 * Tests the portal screenshot path of WaylandScreenBackend against a scripted Screenshot portal on
 * a private bus. Each test writes a known pattern as a PNG, has the portal answer with its URI,
 * and grab waits for the backend's callback. The tests check the pixels and the call's options,
 * and that a file in a temporary folder is removed while one in a kept folder stays. They also
 * check that refusals and bad files fail with a reason, that a late answer is not taken for the
 * next request, and that a bus without the portal is reported.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QUrl>

#include "PrivateSessionBus.h"
#include "ScriptedScreenshotPortal.h"
#include "capture/wayland/WaylandScreenBackend.h"
#include "common/TempDir.h"
#include "common/WaitFor.h"

namespace {

// Masking keeps each channel within 0..255 for any size. At (63, 47) it gives qRgb(185, 235, 16),
// from 441 & 0xFF, 235 and 63 ^ 47.
QRgb patternAt(int x, int y) {
    return qRgb((x * 7) & 0xFF, (y * 5) & 0xFF, (x ^ y) & 0xFF);
}

QImage pattern(int width, int height) {
    // Every pixel is opaque, so comparing against the backend's RGB32 result loses nothing.
    QImage picture(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, patternAt(x, y));
        }
    }
    return picture;
}

struct Answered {
    bool done = false;
    QImage picture;
    QString failure;
};

class PortalScreenshotTest : public ::testing::Test {
  protected:
    PortalScreenshotTest()
        : portal(bus.connect(QStringLiteral("portal"))),
          backend(bus.connect(QStringLiteral("client"))) {
        // Short waits by default, so the never-answering refusal ends quickly; tests that expect
        // answers raise them.
        backend.portal().setTimeouts(300, 300);
    }

    QString writePng(const QString& name) {
        const QString path = dir.file(name);
        pattern(64, 48).save(path, "PNG");
        return path;
    }

    Answered grab(CaptureArea area) {
        Answered answered;
        backend.request(area, [&answered](const QImage& picture, const QString& failure) {
            answered = {true, picture, failure};
        });
        // Nothing may wait inside the request: the answer comes from the event loop.
        EXPECT_FALSE(answered.done);
        EXPECT_TRUE(waitFor([&answered] { return answered.done; }, 5000));
        return answered;
    }

    PrivateSessionBus bus;
    ScriptedScreenshotPortal portal;
    WaylandScreenBackend backend;
    TempDir dir;
};

}  // namespace

TEST_F(PortalScreenshotTest, PictureArrivesWithThePixelsOfThePortalsFile) {
    ASSERT_TRUE(bus.started());
    ASSERT_TRUE(portal.registered());
    // Answers come: a loaded machine must not turn them into silence.
    backend.portal().setTimeouts(10000, 10000);
    struct Case {
        const char* name;
        CaptureArea area;
        bool ownPath;
        bool interactive;
    };
    const Case cases[] = {
        {"whole screen", CaptureArea::WholeScreen, false, false},
        {"window picked by the user", CaptureArea::ForegroundWindow, false, true},
        {"request path of the portal's choosing", CaptureArea::WholeScreen, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writePng(QStringLiteral("shot.png"));
        portal.uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
        portal.ownPath = c.ownPath;
        portal.calls.clear();

        const Answered answered = grab(c.area);
        EXPECT_EQ(answered.failure, QString());
        ASSERT_EQ(answered.picture.size(), QSize(64, 48));
        // The ARGB32 pattern must come back converted to RGB32.
        EXPECT_EQ(answered.picture.format(), QImage::Format_RGB32);
        for (const QPoint p : {QPoint(0, 0), QPoint(63, 0), QPoint(17, 31), QPoint(63, 47)}) {
            EXPECT_EQ(answered.picture.pixel(p), patternAt(p.x(), p.y())) << p.x() << "," << p.y();
        }
        ASSERT_EQ(portal.calls.size(), 1);
        EXPECT_EQ(portal.calls[0].value(QStringLiteral("interactive")).toBool(), c.interactive);
        EXPECT_TRUE(portal.calls[0]
                        .value(QStringLiteral("handle_token"))
                        .toString()
                        .startsWith(QStringLiteral("shotwire")));
        // The file lies in the temporary folder: it was the grab's alone.
        EXPECT_FALSE(QFile::exists(path));
    }
}

TEST_F(PortalScreenshotTest, FileInAKeptFolderStaysWhereThePortalPutIt) {
    ASSERT_TRUE(portal.registered());
    // The spaces in this name become %20 in the FullyEncoded URI, so the backend has to decode the
    // path to find the file.
    const QString path = writePng(QStringLiteral("Screenshot from today.png"));
    portal.uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    // A folder listed as kept marks the file as one that must survive the grab.
    backend.portal().pictureFile().keptFolders = {dir.path()};

    const Answered answered = grab(CaptureArea::WholeScreen);
    EXPECT_EQ(answered.picture.pixel(5, 9), patternAt(5, 9));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(PortalScreenshotTest, RefusalsGiveNoPictureAndSayWhy) {
    ASSERT_TRUE(portal.registered());
    const QString picture = writePng(QStringLiteral("kept.png"));
    QFile text(dir.file(QStringLiteral("text.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    QFile huge(dir.file(QStringLiteral("huge.png")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    ASSERT_TRUE(huge.resize(PortalPictureFile::DefaultMaxBytes + 1));  // sparse: no disk used
    huge.close();
    // Kept, so the backend leaves these files in place from case to case.
    backend.portal().pictureFile().keptFolders = {dir.path()};

    struct Case {
        const char* name;
        ScriptedScreenshotPortal::Answer answer;
        QString uri;
        QString says;
    };
    using A = ScriptedScreenshotPortal::Answer;
    const Case cases[] = {
        {"cancelled", A::Cancelled, QString(), QStringLiteral("cancelled")},
        {"other failure", A::Failed, QString(), QStringLiteral("with code 2")},
        {"never answers", A::Never, QString(), QStringLiteral("did not answer within 1 second")},
        {"web address", A::Uri, QStringLiteral("https://example.org/shot.png"),
         QStringLiteral("not a local file")},
        {"file on another host", A::Uri, QStringLiteral("file://elsewhere") + picture,
         QStringLiteral("not a local file")},
        {"no such file", A::Uri, QUrl::fromLocalFile(dir.file("gone.png")).toString(),
         QStringLiteral("does not exist")},
        {"not a picture", A::Uri, QUrl::fromLocalFile(text.fileName()).toString(),
         QStringLiteral("could not be read")},
        {"too large", A::Uri, QUrl::fromLocalFile(huge.fileName()).toString(),
         QStringLiteral("more than the 512 MiB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        portal.answer = c.answer;
        portal.uri = c.uri;
        const Answered answered = grab(CaptureArea::WholeScreen);
        EXPECT_TRUE(answered.picture.isNull());
        EXPECT_TRUE(answered.failure.contains(c.says)) << answered.failure.toStdString();
    }
    // The request given up on is closed, so no picker stays open on the desktop.
    ASSERT_EQ(portal.closed.size(), 1);
    // The never-answers case is the third request, hence calls[2]. It is the only one closed,
    // because every other request was answered.
    EXPECT_TRUE(portal.closed[0].endsWith(
        portal.calls[2].value(QStringLiteral("handle_token")).toString()));
}

TEST_F(PortalScreenshotTest, LateAnswerOfAGivenUpRequestIsNotTakenForTheNext) {
    ASSERT_TRUE(portal.registered());
    QImage solid(64, 48, QImage::Format_RGB32);
    solid.fill(qRgb(0, 255, 0));
    const QString late = dir.file(QStringLiteral("late.png"));
    solid.save(late, "PNG");
    portal.uri = QUrl::fromLocalFile(late).toString(QUrl::FullyEncoded);
    // The portal answers after 400 while the backend gives up at 200, so the first grab times out
    // and its answer arrives later.
    portal.delayMs = 400;
    backend.portal().setTimeouts(200, 200);
    EXPECT_TRUE(grab(CaptureArea::WholeScreen).failure.contains(QStringLiteral("did not answer")));

    // The late answer comes while the next request waits for its own.
    const QString path = writePng(QStringLiteral("next.png"));
    portal.uri = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    backend.portal().setTimeouts(5000, 5000);
    // The late green answer comes during this request; the pattern pixel and the count of two
    // calls show it was ignored rather than taken.
    const Answered answered = grab(CaptureArea::WholeScreen);
    EXPECT_EQ(answered.failure, QString());
    EXPECT_EQ(answered.picture.pixel(40, 20), patternAt(40, 20));
    EXPECT_EQ(portal.calls.size(), 2);
}

TEST(PortalScreenshotBusTest, BusWithoutAPortalSaysItCannotBeAsked) {
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.started());
    QDBusConnection client = bus.connect(QStringLiteral("lonely"));
    // With nothing on the bus, available is false, and a request still answers through the
    // callback with a reason.
    EXPECT_FALSE(PortalScreenshot::available(client));
    WaylandScreenBackend backend(client);
    Answered answered;
    backend.request(CaptureArea::WholeScreen, [&](const QImage& picture, const QString& failure) {
        answered = {true, picture, failure};
    });
    ASSERT_TRUE(waitFor([&answered] { return answered.done; }, 5000));
    EXPECT_TRUE(answered.picture.isNull());
    EXPECT_TRUE(answered.failure.contains(QStringLiteral("could not be asked")))
        << answered.failure.toStdString();

    ScriptedScreenshotPortal portal(bus.connect(QStringLiteral("portal")));
    ASSERT_TRUE(portal.registered());
    // The same connection sees the portal once it registers, so availability is not fixed by the
    // first check.
    EXPECT_TRUE(PortalScreenshot::available(client));
}
