#pragma once

#include <QDBusConnection>

#include "capture/DeferredScreenCopy.h"
#include "capture/ScreenBackend.h"
#include "capture/wayland/KWinActiveWindow.h"
#include "capture/wayland/PortalScreenshot.h"

// Grabs in a Wayland session, where a client may not read the screen itself: the desktop's
// screenshot portal copies the whole screen, or lets the user pick the window to copy. On
// KDE the compositor itself gives the focused window, without asking the user to pick it.
class WaylandScreenBackend : public ScreenBackend, public DeferredScreenCopy {
  public:
    explicit WaylandScreenBackend(QDBusConnection bus);

    // Wayland tells a client neither the desktop's layout nor the focused window.
    QRect virtualDesktop() override { return QRect(); }
    QSize primaryScreenSize() override { return QSize(); }
    std::optional<QRect> foregroundWindowRect() override { return std::nullopt; }
    QImage copyRect(const QRect&) override { return QImage(); }
    DeferredScreenCopy* deferred() override { return this; }

    void request(CaptureArea area, Done done) override;

    PortalScreenshot& portal() { return m_portal; }
    KWinActiveWindow& kwin() { return m_kwin; }

  private:
    PortalScreenshot m_portal;
    KWinActiveWindow m_kwin;
};
