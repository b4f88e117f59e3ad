#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <optional>

class DeferredScreenCopy;

// The display the grabs copy from, in the coordinates of the virtual desktop.
class ScreenBackend {
  public:
    virtual ~ScreenBackend() = default;

    // The bounding rectangle of all screens.
    virtual QRect virtualDesktop() = 0;
    // The size of the primary screen.
    virtual QSize primaryScreenSize() = 0;
    // The rectangle of the window that has the focus, its frame included; nullopt when
    // there is none or it is no longer a window.
    virtual std::optional<QRect> foregroundWindowRect() = 0;
    // The pixels of the rectangle, without the mouse pointer; parts outside every screen
    // are whatever the display gives there. A null image when nothing could be copied.
    virtual QImage copyRect(const QRect& area) = 0;
    // A backend whose copies can only answer later gives the way to ask it here; the copies
    // above then give nothing.
    virtual DeferredScreenCopy* deferred() { return nullptr; }
};
