#pragma once

#include <QDBusConnection>

#include "capture/DeferredScreenCopy.h"
#include "capture/ScreenBackend.h"
#include "capture/wayland/PortalScreenshot.h"

// Grabs in a Wayland session, where a client may not read the screen itself: the desktop's
// screenshot portal copies the whole screen, or lets the user pick the window to copy.
class WaylandScreenBackend : public ScreenBackend, public DeferredScreenCopy {
  public:
    explicit WaylandScreenBackend(QDBusConnection bus);

    // Wayland tells a client neither the desktop's layout nor the focused window.
    QRect VirtualDesktop() override { return QRect(); }
    QSize PrimaryScreenSize() override { return QSize(); }
    std::optional<QRect> ForegroundWindowRect() override { return std::nullopt; }
    QImage CopyRect(const QRect&) override { return QImage(); }
    DeferredScreenCopy* Deferred() override { return this; }

    void Request(CaptureArea area, Done done) override;

    PortalScreenshot& portal() { return m_portal; }

  private:
    PortalScreenshot m_portal;
};
