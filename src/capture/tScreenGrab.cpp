/*
 * Copies screen pixels into TheBMP through a ScreenBackend. GrabArea reads the public StartX,
 * StartY, width and height fields, and grabForegroundWindow fills those fields from the focused
 * window before calling it.
 */
#include "capture/tScreenGrab.h"

#include <algorithm>
#include <limits>

#include "capture/CaptureBackends.h"

namespace {

// Saturates instead of wrapping: 40000 becomes 32767 and -40000 becomes -32768.
std::int16_t clamp16(int value) {
    return static_cast<std::int16_t>(std::clamp<int>(
        value, std::numeric_limits<std::int16_t>::min(), std::numeric_limits<std::int16_t>::max()));
}

}  // namespace

tScreenGrab::tScreenGrab(std::unique_ptr<ScreenBackend> backend)
    : m_backend(backend ? std::move(backend) : CaptureBackends::CreateScreenBackend()) {}

void tScreenGrab::GrabArea() {
    // Cleared first, so an empty size leaves a null picture rather than the previous grab.
    TheBMP = QImage();
    if (width <= 0 || height <= 0) {
        return;
    }
    TheBMP = m_backend->copyRect(QRect(StartX, StartY, width, height));
}

void tScreenGrab::GrabDesktop() {
    TheBMP = QImage();
    const QRect desktop = m_backend->virtualDesktop();
    if (desktop.isEmpty()) {
        return;
    }
    TheBMP = m_backend->copyRect(desktop);
}

void tScreenGrab::grabForegroundWindow() {
    const std::optional<QRect> frame = m_backend->foregroundWindowRect();
    if (!frame) {
        GrabDesktop();
        return;
    }
    const QRect area = ForegroundArea(*frame, m_backend->primaryScreenSize());
    StartX = clamp16(area.x());
    StartY = clamp16(area.y());
    width = clamp16(area.width());
    height = clamp16(area.height());
    GrabArea();
}

QRect tScreenGrab::ForegroundArea(const QRect& frame, const QSize& primaryScreen) {
    int x = frame.x();
    int y = frame.y();
    int w = frame.width();
    int h = frame.height();
    // Example: the frame (-10, 20, 300, 200) on a 1920 x 1080 screen gives (0, 20, 290, 200).
    if (x < 0) {
        w += x;
        x = 0;
    }
    if (y < 0) {
        h += y;
        y = 0;
    }
    if (w <= 0 || h <= 0) {
        return QRect(x, y, 0, 0);
    }
    w = std::min(w, primaryScreen.width());
    h = std::min(h, primaryScreen.height());
    return QRect(x, y, w, h);
}
