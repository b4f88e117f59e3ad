#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <memory>

#include "capture/ScreenBackend.h"

// Copies the whole desktop or a rectangle of it into TheBMP, in memory: the picture goes
// straight on to the JPEG encoder without a bitmap file in between.
class tScreenGrab {
  public:
    // A null backend means the one chosen for this platform.
    explicit tScreenGrab(std::unique_ptr<ScreenBackend> backend = nullptr);

    std::int16_t StartX = 0;
    std::int16_t StartY = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    // The picture of the last grab; null when nothing was copied.
    QImage TheBMP;

    // Copies the rectangle StartX, StartY, width, height; a zero or negative size copies
    // nothing. Failures leave TheBMP null and are not reported.
    void GrabArea();
    // Copies the whole virtual desktop.
    void GrabDesktop();
    // Copies the focused window by the area rule, or the desktop when there is none.
    void grabForegroundWindow();
    void FreeBitmap() { TheBMP = QImage(); }

    // The part of a window's frame rectangle a grab takes: clipped at the left and top
    // screen edges, width and height limited to the primary screen's, the right and bottom
    // edges left alone. Empty when nothing of the window is left to copy.
    static QRect ForegroundArea(const QRect& frame, const QSize& primaryScreen);

    ScreenBackend& backend() { return *m_backend; }

  private:
    std::unique_ptr<ScreenBackend> m_backend;
};
