#pragma once

#include <xcb/xcb.h>

#include <memory>

#include "capture/ScreenBackend.h"

class X11ShmPictures;

// Reads the X server's root window directly: through shared memory (MIT-SHM) into a segment
// that becomes the picture, or, where the server offers no shared memory or no spare segment
// is ready yet, with GetImage requests in bands into a picture of large pages. The focused window
// comes from the window manager's _NET_ACTIVE_WINDOW, its frame from _NET_FRAME_EXTENTS.
class X11ScreenBackend : public ScreenBackend {
  public:
    enum class SharedMemory { Use, Avoid };

    // Avoid: every copy goes through GetImage, as on a server without MIT-SHM.
    X11ScreenBackend(xcb_connection_t* connection, xcb_window_t root,
                     SharedMemory shm = SharedMemory::Use);
    ~X11ScreenBackend() override;

    // Whether copies go through shared memory.
    bool usesSharedMemory() const { return m_shm != nullptr; }
    // The spare shared-memory segments ready for the next grab.
    int readySegments() const;

    QRect virtualDesktop() override;
    QSize primaryScreenSize() override;
    std::optional<QRect> foregroundWindowRect() override;
    QImage copyRect(const QRect& area) override;

  private:
    xcb_atom_t atom(const char* name);
    std::optional<xcb_window_t> activeWindow();
    QImage copyInside(const QRect& area);
    QImage getImage(const QRect& area);
    QImage grabThroughQt(const QRect& area);

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    std::shared_ptr<X11ShmPictures> m_shm;
};
