/*
 * Drives a real RegionOverlay with simulated mouse and keys over a picture twice the primary
 * screen's size. It checks which pixels reach the pick callback. Every pixel encodes its own
 * coordinates, so comparing it with pixelAt(x, y) shows exactly where the region was cut from. The
 * fixture's pick() shows the overlay and waits for its shown signal before any input is sent.
 * answered() waits up to 5 s, because the callback runs some time after the deciding event.
 */
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "capture/RegionOverlay.h"

namespace {

// Red holds x's low 8 bits and green holds y's. Blue holds the high bits, with x's in the upper
// nibble and y's in the lower. For example, (839, 579) gives red 71, green 67 and blue (3 << 4) |
// 2 = 50. The values stay distinct below 4096 in each direction.
QRgb pixelAt(int x, int y) {
    return qRgb(x & 0xFF, y & 0xFF, ((x >> 8) << 4) | (y >> 8));
}

// A picture twice the screen's size, as a screen scaled to 200 % gives, whose every pixel
// tells its position.
QImage doubleSizeScreen() {
    // Doubling stands for device pixels at 200 % scaling, so a drag in overlay coordinates picks
    // twice as many picture pixels.
    const QSize size = QGuiApplication::primaryScreen()->geometry().size() * 2;
    QImage picture(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            picture.setPixel(x, y, pixelAt(x, y));
        }
    }
    return picture;
}

class RegionOverlayTest : public ::testing::Test {
  protected:
    void pick() {
        QSignalSpy shown(&overlay, &RegionOverlay::shown);
        overlay.pick(picture, [this](const QImage& region) { answers << region; });
        ASSERT_TRUE(overlay.isVisible());
        // Waiting for shown first means the simulated input goes to a window that is already on
        // screen.
        ASSERT_TRUE(shown.wait(5000));
    }
    bool answered() {
        return QTest::qWaitFor([this] { return !answers.isEmpty(); }, 5000);
    }

    QImage picture = doubleSizeScreen();
    RegionOverlay overlay;
    QList<QImage> answers;
};

}  // namespace

// The description must name each control a user has, and the window must be frameless and kept
// above others.
TEST_F(RegionOverlayTest, SaysHowToUseIt) {
    EXPECT_EQ(overlay.windowTitle(), QStringLiteral("Shotwire region"));
    EXPECT_EQ(overlay.accessibleName(), QStringLiteral("Region grab"));
    const QString description = overlay.accessibleDescription();
    for (const char* word : {"Drag", "Enter", "Esc", "arrow keys", "right mouse button"}) {
        EXPECT_TRUE(description.contains(QLatin1String(word))) << word;
    }
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(overlay.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

// A drag from (100, 50) to (420, 290) covers 320 x 240 logical pixels. At scale 2 that is 640 x
// 480 device pixels, starting at (200, 100), so the last pixel is (839, 579).
TEST_F(RegionOverlayTest, ADragGivesThoseDevicePixels) {
    pick();
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(100, 50));
    QTest::mouseMove(&overlay, QPoint(420, 290));
    EXPECT_EQ(overlay.selection().sizeText(), QStringLiteral("640 x 480"));
    // Nothing is answered until the button is released.
    EXPECT_TRUE(answers.isEmpty());
    QTest::mouseRelease(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(420, 290));
    EXPECT_FALSE(overlay.isVisible());
    ASSERT_TRUE(answered());
    ASSERT_EQ(answers.size(), 1);
    const QImage& region = answers[0];
    ASSERT_EQ(region.size(), QSize(640, 480));
    EXPECT_EQ(region.pixel(0, 0), pixelAt(200, 100));
    EXPECT_EQ(region.pixel(639, 479), pixelAt(839, 579));
    EXPECT_EQ(region.pixel(300, 7), pixelAt(500, 107));
}

// Cancelling gives a null image. The second pick must start with an empty selection, not the one
// left from the cancelled drag.
TEST_F(RegionOverlayTest, EscGivesNothingAndTheNextPickStartsAfresh) {
    pick();
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&overlay, QPoint(60, 60));
    QTest::keyClick(&overlay, Qt::Key_Escape);
    EXPECT_FALSE(overlay.isVisible());
    ASSERT_TRUE(answered());
    EXPECT_TRUE(answers[0].isNull());

    answers.clear();
    pick();
    EXPECT_TRUE(overlay.selection().rect().isEmpty());
    QTest::keyClick(&overlay, Qt::Key_Enter);  // nothing chosen yet: stays
    EXPECT_TRUE(overlay.isVisible());
    QTest::keyClick(&overlay, Qt::Key_Down);  // a rectangle in the middle
    QTest::keyClick(&overlay, Qt::Key_Return);
    ASSERT_TRUE(answered());
    // An arrow key with nothing chosen makes a rectangle a quarter of the picture in each
    // direction, centred. A 1280 x 800 screen gives a 2560 x 1600 picture, a 640 x 400 rectangle
    // and a corner at (960, 600).
    const QSize quarter = picture.size() / 4;
    EXPECT_EQ(answers[0].size(), quarter);
    const QPoint corner((picture.width() - quarter.width()) / 2,
                        (picture.height() - quarter.height()) / 2);
    EXPECT_EQ(answers[0].pixel(0, 0), pixelAt(corner.x(), corner.y()));
}

// Both closing the window and pressing the right button mid-drag answer with a null image and hide
// the overlay.
TEST_F(RegionOverlayTest, ClosingTheWindowOrTheRightButtonIsCancelling) {
    pick();
    overlay.close();
    ASSERT_TRUE(answered());
    EXPECT_TRUE(answers[0].isNull());
    EXPECT_FALSE(overlay.isVisible());

    answers.clear();
    pick();
    QTest::mousePress(&overlay, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseMove(&overlay, QPoint(60, 60));
    QTest::mousePress(&overlay, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    ASSERT_TRUE(answered());
    EXPECT_TRUE(answers[0].isNull());
    EXPECT_FALSE(overlay.isVisible());
}
