#pragma once

#include <xcb/xcb.h>

// A private connection to the X server the X11 tests run against (they run under xvfb-run
// with SHOTWIRE_X11_TESTS=1, and skip otherwise).
class X11Display {
  public:
    X11Display();
    ~X11Display();
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    static bool Enabled();
    bool ok() const { return m_connection != nullptr; }
    xcb_connection_t* connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }

  private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
};
