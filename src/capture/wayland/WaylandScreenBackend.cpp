#include "capture/wayland/WaylandScreenBackend.h"

WaylandScreenBackend::WaylandScreenBackend(QDBusConnection bus)
    : m_portal(bus), m_kwin(std::move(bus)) {}

void WaylandScreenBackend::request(CaptureArea area, Done done) {
    if (area != CaptureArea::ForegroundWindow) {
        m_portal.request(area != CaptureArea::WholeScreen, std::move(done));
        return;
    }
    // Only KWin names the focused window to a client; elsewhere the user points at it.
    m_kwin.request([this, done = std::move(done)](KWinActiveWindow::Outcome outcome,
                                                  const QImage& picture, const QString& failure) {
        if (outcome == KWinActiveWindow::Outcome::Unavailable) {
            m_portal.request(true, done);
        } else {
            done(picture, failure);
        }
    });
}
