/*
 * Runs X11ScreenBackend against a real X server. The fixture makes override-redirect windows of
 * one colour and sets _NET_ACTIVE_WINDOW and _NET_FRAME_EXTENTS itself, as a window manager would.
 * Each test compares the backend's copies and active-window rectangle with those windows. TearDown
 * destroys the windows and removes the active-window property.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "X11Display.h"
#include "capture/x11/X11ScreenBackend.h"

namespace {

class X11ScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!display.ok()) {
            GTEST_SKIP() << "no X server for the X11 tests";
        }
        backend = std::make_unique<X11ScreenBackend>(display.connection(), display.root());
    }
    void TearDown() override {
        for (xcb_window_t w : windows) {
            xcb_destroy_window(display.connection(), w);
        }
        // TearDown also runs after a skipped SetUp, when there is no connection and no window was
        // made.
        if (display.ok()) {
            xcb_delete_property(display.connection(), display.root(), atom("_NET_ACTIVE_WINDOW"));
            sync();
        }
    }

    // only_if_exists is 0, so the atom is created when missing; the reply is used without a null
    // check.
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            display.connection(), xcb_intern_atom(display.connection(), 0, std::strlen(name), name),
            nullptr);
        const xcb_atom_t a = reply->atom;
        std::free(reply);
        return a;
    }
    // Waits for a round trip: the reply arrives only after the server has handled every earlier
    // request, so property and window changes are in place before the backend looks.
    void sync() {
        std::free(xcb_get_input_focus_reply(display.connection(),
                                            xcb_get_input_focus(display.connection()), nullptr));
    }

    // A mapped window of one colour, as if a window manager had made it the active one.
    xcb_window_t showWindow(const QRect& rect, std::uint32_t pixel) {
        xcb_connection_t* c = display.connection();
        const xcb_window_t w = xcb_generate_id(c);
        // Values follow the mask's bit order, background pixel before override-redirect.
        // Override-redirect keeps any window manager from moving or framing the window.
        const std::uint32_t values[] = {pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, w, display.root(), rect.x(), rect.y(),
                          rect.width(), rect.height(), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT,
                          values);
        xcb_map_window(c, w);
        windows.push_back(w);
        setActive(w);
        return w;
    }
    void setActive(xcb_window_t w) {
        xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE, display.root(),
                            atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW, 32, 1, &w);
        sync();
    }
    void setFrameExtents(xcb_window_t w, std::uint32_t left, std::uint32_t right, std::uint32_t top,
                         std::uint32_t bottom) {
        // The order left, right, top, bottom is the order _NET_FRAME_EXTENTS uses.
        const std::uint32_t extents[] = {left, right, top, bottom};
        xcb_change_property(display.connection(), XCB_PROP_MODE_REPLACE, w,
                            atom("_NET_FRAME_EXTENTS"), XCB_ATOM_CARDINAL, 32, 4, extents);
        sync();
    }

    X11Display display;
    std::unique_ptr<X11ScreenBackend> backend;
    std::vector<xcb_window_t> windows;
};

}  // namespace

TEST_F(X11ScreenTest, CopiesTheDesktopAndWhatIsOnIt) {
    const QRect desktop = backend->virtualDesktop();
    ASSERT_FALSE(desktop.isEmpty());
    showWindow(QRect(10, 20, 50, 40), 0x00FF0000);
    const QImage picture = backend->copyRect(desktop);
    ASSERT_EQ(picture.size(), desktop.size());
    // Alpha is masked off. The point (30, 30) lies inside the window, which spans x 10–59 and y
    // 20–59.
    EXPECT_EQ(picture.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    const QImage part = backend->copyRect(QRect(10, 20, 50, 40));
    ASSERT_EQ(part.size(), QSize(50, 40));
    EXPECT_EQ(part.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(part.pixel(49, 39) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(X11ScreenTest, AreaBeyondTheRightAndBottomKeepsItsSize) {
    const QRect desktop = backend->virtualDesktop();
    showWindow(QRect(desktop.width() - 20, desktop.height() - 10, 20, 10), 0x0000FF00);
    // 20 columns and 10 rows lie on the desktop; the remaining 40 columns and 20 rows fall outside
    // and come back black at the requested size.
    const QImage picture =
        backend->copyRect(QRect(desktop.width() - 20, desktop.height() - 10, 60, 30));
    ASSERT_EQ(picture.size(), QSize(60, 30));
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(picture.pixel(59, 29) & 0xFFFFFF, 0u);
    // A zero-width area gives a null image.
    EXPECT_TRUE(backend->copyRect(QRect(0, 0, 0, 10)).isNull());
}

TEST_F(X11ScreenTest, ActiveWindowWithItsFrame) {
    const xcb_window_t w = showWindow(QRect(100, 80, 200, 120), 0);
    EXPECT_EQ(backend->foregroundWindowRect(), QRect(100, 80, 200, 120));
    setFrameExtents(w, 2, 3, 20, 4);
    // The frame widens the rectangle: x 100−2=98, y 80−20=60, width 200+2+3=205, height
    // 120+20+4=144.
    EXPECT_EQ(backend->foregroundWindowRect(), QRect(98, 60, 205, 144));
}

TEST_F(X11ScreenTest, NoActiveWindowOrAStaleOne) {
    // No _NET_ACTIVE_WINDOW property yet.
    EXPECT_EQ(backend->foregroundWindowRect(), std::nullopt);
    const xcb_window_t w = showWindow(QRect(0, 0, 10, 10), 0);
    xcb_destroy_window(display.connection(), w);
    // Cleared so TearDown does not destroy the window a second time.
    windows.clear();
    sync();
    // The property still names the destroyed window.
    EXPECT_EQ(backend->foregroundWindowRect(), std::nullopt);
    setActive(0);
    EXPECT_EQ(backend->foregroundWindowRect(), std::nullopt);
}
