/*
 * Tests tScreenGrab against a FakeScreenBackend. The first test is a table for ForegroundArea's
 * clipping rules. The rest run the grab methods and check which rectangles the fake was asked to
 * copy, the picture's size and its first pixel. makeGrab gives the fake to the grab and keeps a
 * raw pointer, so a test can script the fake and read back its copies.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeScreenBackend.h"
#include "capture/tScreenGrab.h"

namespace {

struct AreaCase {
    const char* name;
    QRect frame;
    QRect expected;  // an empty rectangle: nothing is copied
};

tScreenGrab makeGrab(FakeScreenBackend** fake) {
    // The pointer is read before the move, because the unique_ptr is empty after it.
    auto backend = std::make_unique<FakeScreenBackend>();
    *fake = backend.get();
    return tScreenGrab(std::move(backend));
}

}  // namespace

// The left and top edges are clipped at zero, and the width or height loses the part beyond them.
// The right and bottom are not clipped, but the size is capped at the screen's. For example, (-4,
// -4, 1928, 1088) loses 4 to give 1924 x 1084, then is capped to 1920 x 1080.
TEST(ScreenGrabArea, RuleTable) {
    const QSize screen(1920, 1080);
    const std::vector<AreaCase> cases = {
        {"inside", QRect(100, 50, 640, 480), QRect(100, 50, 640, 480)},
        {"off the left edge", QRect(-200, 50, 640, 480), QRect(0, 50, 440, 480)},
        {"off the top edge", QRect(100, -30, 640, 480), QRect(100, 0, 640, 450)},
        {"off both", QRect(-10, -20, 640, 480), QRect(0, 0, 630, 460)},
        {"right edge not clipped", QRect(1800, 50, 640, 480), QRect(1800, 50, 640, 480)},
        {"bottom edge not clipped", QRect(100, 1000, 640, 480), QRect(100, 1000, 640, 480)},
        {"wider than the screen", QRect(0, 0, 2500, 480), QRect(0, 0, 1920, 480)},
        {"taller than the screen", QRect(5, 5, 640, 4000), QRect(5, 5, 640, 1080)},
        {"maximised with frame outside", QRect(-4, -4, 1928, 1088), QRect(0, 0, 1920, 1080)},
        {"wholly left of the screen", QRect(-700, 10, 640, 480), QRect()},
        {"just touching the left edge", QRect(-640, 10, 640, 480), QRect()},
        {"wholly above the screen", QRect(10, -500, 640, 480), QRect()},
        {"zero width", QRect(10, 10, 0, 480), QRect()},
        {"zero height", QRect(10, 10, 640, 0), QRect()},
    };
    for (const AreaCase& c : cases) {
        const QRect area = tScreenGrab::ForegroundArea(c.frame, screen);
        // Empty results are checked with isEmpty only, so any empty rectangle passes, wherever it
        // lies.
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(area.isEmpty()) << c.name;
        } else {
            EXPECT_EQ(area, c.expected) << c.name;
        }
    }
}

TEST(ScreenGrab, DesktopCopiesTheWholeVirtualDesktop) {
    FakeScreenBackend* fake = nullptr;
    tScreenGrab grab = makeGrab(&fake);
    // A negative x must come through as it is: pixel (0, 0) is the desktop's top-left, not the
    // primary screen's origin.
    fake->desktop = QRect(-100, 0, 420, 200);  // a second screen left of the primary
    grab.GrabDesktop();
    ASSERT_EQ(fake->copies, QList<QRect>({QRect(-100, 0, 420, 200)}));
    EXPECT_EQ(grab.TheBMP.size(), QSize(420, 200));
    EXPECT_EQ(grab.TheBMP.pixel(0, 0), FakeScreenBackend::PixelAt(-100, 0));
    grab.FreeBitmap();
    EXPECT_TRUE(grab.TheBMP.isNull());
}

TEST(ScreenGrab, ForegroundWindowPartlyOffTheLeftIsNarrowerByTheHiddenPart) {
    FakeScreenBackend* fake = nullptr;
    tScreenGrab grab = makeGrab(&fake);
    // 30 pixels lie left of the screen, so the grab starts at x 0 and is 100 - 30 = 70 wide.
    fake->foreground = QRect(-30, 20, 100, 50);
    grab.grabForegroundWindow();
    EXPECT_EQ(grab.StartX, 0);
    EXPECT_EQ(grab.StartY, 20);
    EXPECT_EQ(grab.width, 70);
    EXPECT_EQ(grab.height, 50);
    ASSERT_EQ(grab.TheBMP.size(), QSize(70, 50));
    EXPECT_EQ(grab.TheBMP.pixel(0, 0), FakeScreenBackend::PixelAt(0, 20));
}

TEST(ScreenGrab, NoForegroundWindowGrabsTheDesktop) {
    FakeScreenBackend* fake = nullptr;
    tScreenGrab grab = makeGrab(&fake);
    // With no foreground window, one copy of the whole desktop is made. The expected 320 x 200
    // must match the fake's desktop rectangle, which this test leaves untouched.
    fake->foreground.reset();
    grab.grabForegroundWindow();
    EXPECT_EQ(fake->copies, QList<QRect>({fake->desktop}));
    EXPECT_EQ(grab.TheBMP.size(), QSize(320, 200));
}

// Grabs that find nothing to copy: the picture of an earlier grab goes and no copy is asked.
struct NothingCase {
    const char* name;
    std::function<void(tScreenGrab&, FakeScreenBackend&)> grab;
};

TEST(ScreenGrab, NothingToCopyCopiesNothing) {
    // Each case runs on a fresh grab whose picture starts as 4 x 4, so the test can see that an
    // earlier picture is dropped.
    const NothingCase cases[] = {
        {"window wholly off the left",
         [](tScreenGrab& g, FakeScreenBackend& fake) {
             fake.foreground = QRect(-500, 0, 100, 100);
             g.grabForegroundWindow();
         }},
        {"window of no width",
         [](tScreenGrab& g, FakeScreenBackend& fake) {
             fake.foreground = QRect(10, 10, 0, 40);
             g.grabForegroundWindow();
         }},
        {"area of negative width",
         [](tScreenGrab& g, FakeScreenBackend&) {
             g.width = -5;
             g.height = 10;
             g.GrabArea();
         }},
    };
    for (const NothingCase& c : cases) {
        // Labels any failure inside the loop with the case's name.
        SCOPED_TRACE(c.name);
        FakeScreenBackend* fake = nullptr;
        tScreenGrab grab = makeGrab(&fake);
        grab.TheBMP = QImage(4, 4, QImage::Format_RGB32);
        c.grab(grab, *fake);
        EXPECT_TRUE(grab.TheBMP.isNull());
        EXPECT_TRUE(fake->copies.isEmpty());
    }
}

TEST(ScreenGrab, OffscreenPlatformCopiesNothing) {
    // The default constructor uses the platform's own backend. Under the offscreen platform, that
    // grab drops the old picture and leaves none.
    tScreenGrab grab;  // the platform's choice: no X server behind the offscreen platform
    grab.TheBMP = QImage(4, 4, QImage::Format_RGB32);
    grab.GrabDesktop();
    EXPECT_TRUE(grab.TheBMP.isNull());
}
