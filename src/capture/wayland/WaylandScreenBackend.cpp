#include "capture/wayland/WaylandScreenBackend.h"

WaylandScreenBackend::WaylandScreenBackend(QDBusConnection bus) : m_portal(std::move(bus)) {}

void WaylandScreenBackend::Request(CaptureArea area, Done done) {
    // No compositor-neutral way names the focused window, so the user points at it.
    m_portal.Request(area != CaptureArea::WholeScreen, std::move(done));
}
