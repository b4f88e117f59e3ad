#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <cstdlib>
#include <memory>
#include <vector>

#include "X11Display.h"
#include "capture/x11/X11ScreenBackend.h"
#include "capture/x11/X11ShmPictures.h"

namespace {

// The pixel the pattern puts at (x, y): every position different, all three channels used.
std::uint32_t PatternPixel(int x, int y, std::uint32_t seed) {
    return ((static_cast<std::uint32_t>(x) * 2654435761u) ^
            (static_cast<std::uint32_t>(y) * 40503u) ^ seed) &
           0x00FFFFFFu;
}

class X11SharedMemoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display.ok()) {
            GTEST_SKIP() << "no X server for the X11 tests";
        }
        auto* geometry = xcb_get_geometry_reply(
            display.connection(), xcb_get_geometry(display.connection(), display.root()), nullptr);
        desktop = QRect(0, 0, geometry->width, geometry->height);
        std::free(geometry);
    }

    // Paints the whole root window with the pattern, in bands small enough for one request.
    void paintPattern(std::uint32_t seed) {
        xcb_connection_t* c = display.connection();
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, display.root(), 0, nullptr);
        constexpr int kBand = 16;
        std::vector<std::uint32_t> band(static_cast<std::size_t>(desktop.width()) * kBand);
        for (int top = 0; top < desktop.height(); top += kBand) {
            const int rows = std::min(kBand, desktop.height() - top);
            for (int y = 0; y < rows; ++y) {
                for (int x = 0; x < desktop.width(); ++x) {
                    band[static_cast<std::size_t>(y * desktop.width() + x)] =
                        PatternPixel(x, top + y, seed);
                }
            }
            xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, display.root(), gc,
                          static_cast<std::uint16_t>(desktop.width()),
                          static_cast<std::uint16_t>(rows), 0, static_cast<std::int16_t>(top), 0,
                          24, static_cast<std::uint32_t>(desktop.width() * rows * 4),
                          reinterpret_cast<const std::uint8_t*>(band.data()));
        }
        xcb_free_gc(c, gc);
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    }

    // The first pixel of the area that differs from the pattern, as text; empty when none.
    static std::string FirstDifference(const QImage& picture, const QRect& area,
                                       std::uint32_t seed) {
        if (picture.size() != area.size()) {
            return "size " + std::to_string(picture.width()) + "x" +
                   std::to_string(picture.height());
        }
        for (int y = 0; y < area.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
            for (int x = 0; x < area.width(); ++x) {
                const std::uint32_t want = PatternPixel(area.x() + x, area.y() + y, seed);
                if ((row[x] & 0x00FFFFFFu) != want) {
                    return "pixel " + std::to_string(x) + "," + std::to_string(y);
                }
            }
        }
        return {};
    }

    // Waits for the spares, which are made a moment after the start or a grab. The limit
    // only keeps a broken pool from hanging the test; the checks say what went wrong.
    static void WaitForSpares(const X11ScreenBackend& backend) {
        for (int i = 0; i < 1000 && backend.readySegments() < X11ShmPictures::kSpare; ++i) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    }

    X11Display display;
    QRect desktop;
};

}  // namespace

TEST_F(X11SharedMemoryTest, SharedMemoryAndGetImageCopyTheSamePixels) {
    constexpr std::uint32_t kSeed = 0x5A17C3;
    paintPattern(kSeed);
    X11ScreenBackend shared(display.connection(), display.root());
    X11ScreenBackend plain(display.connection(), display.root(),
                           X11ScreenBackend::SharedMemory::Avoid);
    ASSERT_TRUE(shared.usesSharedMemory()) << "Xvfb offers MIT-SHM";
    ASSERT_FALSE(plain.usesSharedMemory());
    // Right after the start no spare is ready yet: the ordinary way, the same pixels.
    EXPECT_EQ(FirstDifference(shared.copyRect(desktop), desktop, kSeed), "");
    EXPECT_EQ(shared.readySegments(), 0);
    const struct {
        const char* name;
        QRect area;
    } cases[] = {
        {"whole desktop", desktop},
        {"window inside", QRect(13, 7, 201, 97)},
        {"odd width at the right edge", QRect(desktop.width() - 3, 5, 3, 11)},
        {"one pixel", QRect(100, 200, 1, 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaitForSpares(shared);
        ASSERT_EQ(shared.readySegments(), X11ShmPictures::kSpare);
        const QImage viaShm = shared.copyRect(c.area);
        EXPECT_EQ(shared.readySegments(), X11ShmPictures::kSpare - 1) << "taken from the spares";
        const QImage viaGetImage = plain.copyRect(c.area);
        EXPECT_EQ(FirstDifference(viaShm, c.area, kSeed), "");
        EXPECT_EQ(FirstDifference(viaGetImage, c.area, kSeed), "");
    }
}

TEST_F(X11SharedMemoryTest, AreaBeyondTheDesktopIsBlackOutsideWithEitherPath) {
    constexpr std::uint32_t kSeed = 0x0713FF;
    paintPattern(kSeed);
    for (const auto shm :
         {X11ScreenBackend::SharedMemory::Use, X11ScreenBackend::SharedMemory::Avoid}) {
        X11ScreenBackend backend(display.connection(), display.root(), shm);
        WaitForSpares(backend);
        const QRect area(desktop.width() - 10, desktop.height() - 6, 30, 20);
        const QImage picture = backend.copyRect(area);
        ASSERT_EQ(picture.size(), area.size());
        EXPECT_EQ(picture.pixel(2, 3) & 0xFFFFFFu, PatternPixel(area.x() + 2, area.y() + 3, kSeed));
        EXPECT_EQ(picture.pixel(15, 3) & 0xFFFFFFu, 0u) << "right of the desktop";
        EXPECT_EQ(picture.pixel(2, 10) & 0xFFFFFFu, 0u) << "below the desktop";
    }
}

TEST_F(X11SharedMemoryTest, AHeldPictureKeepsItsPixelsAndAReleasedSegmentIsReused) {
    X11ScreenBackend backend(display.connection(), display.root());
    ASSERT_TRUE(backend.usesSharedMemory());
    WaitForSpares(backend);
    paintPattern(1);
    const QImage first = backend.copyRect(desktop);  // a tab keeps this one
    paintPattern(2);
    QImage second = backend.copyRect(desktop);
    EXPECT_NE(first.constBits(), second.constBits()) << "a held segment is not handed out again";
    EXPECT_EQ(FirstDifference(first, desktop, 1), "") << "the next grab did not write into it";
    EXPECT_EQ(FirstDifference(second, desktop, 2), "");

    // The second tab closes: its segment serves the next grab, already touched, even when
    // the spares are all made.
    WaitForSpares(backend);
    const uchar* released = second.constBits();
    second = QImage();
    const QImage third = backend.copyRect(desktop);
    EXPECT_EQ(third.constBits(), released);
    EXPECT_EQ(FirstDifference(third, desktop, 2), "");
    EXPECT_EQ(FirstDifference(first, desktop, 1), "");
}

// Grabs in quick succession with their tabs kept open: once a grab has handed back to the event
// loop, the spares are made again without waiting for more of it, so a grab a tenth of a second
// later finds one ready instead of copying the slow way.
TEST_F(X11SharedMemoryTest, TheSparesAreMadeAgainOnceAGrabReturnsToTheEventLoop) {
    X11ScreenBackend backend(display.connection(), display.root());
    ASSERT_TRUE(backend.usesSharedMemory());
    WaitForSpares(backend);
    const QImage first = backend.copyRect(desktop);  // both held, as by two open tabs
    const QImage second = backend.copyRect(desktop);
    ASSERT_EQ(backend.readySegments(), 0);
    QCoreApplication::processEvents();
    // The event loop does not run from here on; the limit only keeps a broken pool from
    // hanging the test.
    for (int i = 0; i < 500 && backend.readySegments() < X11ShmPictures::kSpare; ++i) {
        QThread::msleep(10);
    }
    EXPECT_EQ(backend.readySegments(), X11ShmPictures::kSpare);
    EXPECT_NE(first.constBits(), second.constBits());
}

TEST_F(X11SharedMemoryTest, APictureOutlivesItsBackend) {
    constexpr std::uint32_t kSeed = 0x123456;
    paintPattern(kSeed);
    QImage picture;
    {
        X11ScreenBackend backend(display.connection(), display.root());
        picture = backend.copyRect(QRect(0, 0, 64, 32));
    }
    EXPECT_EQ(FirstDifference(picture, QRect(0, 0, 64, 32), kSeed), "");
    picture = QImage();  // unmapped without the backend
}
