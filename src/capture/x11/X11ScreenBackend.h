#pragma once

#include <xcb/xcb.h>

#include "capture/ScreenBackend.h"

// Reads the X server's root window directly: one GetImage request whose reply becomes the
// picture without another copy. The focused window comes from the window manager's
// _NET_ACTIVE_WINDOW, its frame from _NET_FRAME_EXTENTS.
class X11ScreenBackend : public ScreenBackend {
  public:
    X11ScreenBackend(xcb_connection_t* connection, xcb_window_t root);

    QRect VirtualDesktop() override;
    QSize PrimaryScreenSize() override;
    std::optional<QRect> ForegroundWindowRect() override;
    QImage CopyRect(const QRect& area) override;

  private:
    xcb_atom_t atom(const char* name);
    std::optional<xcb_window_t> activeWindow();
    QImage copyInside(const QRect& area);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
};
