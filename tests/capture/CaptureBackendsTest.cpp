/*
 * Checks, as a table of cases, how CaptureBackends::ChooseScreen picks a screen backend. The
 * inputs are the platform name, whether a Wayland display is present, the session type, and
 * whether X11 and a portal are reachable. Each row carries its own name so a failed expectation
 * reports which case broke.
 */
#include <gtest/gtest.h>

#include "capture/CaptureBackends.h"

TEST(CaptureBackendsTest, SessionAndPlatformChooseTheScreenBackend) {
    using S = CaptureBackends::Screen;
    struct Case {
        const char* name;
        const char* platform;
        bool waylandDisplay;
        const char* session;
        bool x11;
        bool portal;
        S expected;
    };
    // The rows expect a Wayland display or session to lead to the portal even for an xcb client,
    // "Wayland" with a capital to count as the session type, and those cases to end in None rather
    // than X11 when no portal is reachable.
    const Case cases[] = {
        {"X11 session", "xcb", false, "x11", true, false, S::X11},
        {"X server without a session type", "xcb", false, "", true, true, S::X11},
        {"no display reached", "offscreen", false, "", false, true, S::None},
        {"Wayland client", "wayland", true, "wayland", false, true, S::Portal},
        {"Wayland client, EGL platform name", "wayland-egl", true, "", false, true, S::Portal},
        {"XWayland client in a Wayland session", "xcb", true, "wayland", true, true, S::Portal},
        {"session type alone", "xcb", false, "Wayland", true, true, S::Portal},
        {"Wayland without a portal", "wayland", true, "wayland", false, false, S::None},
        {"XWayland without a portal", "xcb", true, "wayland", true, false, S::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CaptureBackends::ChooseScreen(QString::fromLatin1(c.platform), c.waylandDisplay,
                                                QString::fromLatin1(c.session), c.x11, c.portal),
                  c.expected)
            << c.name;
    }
}
