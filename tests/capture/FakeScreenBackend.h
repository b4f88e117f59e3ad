#pragma once

#include <QColor>
#include <QList>

#include "capture/ScreenBackend.h"

// A desktop of a known size whose every pixel tells its position, and a focused window
// that tests place at will.
class FakeScreenBackend : public ScreenBackend {
  public:
    QRect desktop{0, 0, 320, 200};
    QSize primary{320, 200};
    std::optional<QRect> foreground;
    QList<QRect> copies;

    QRect virtualDesktop() override { return desktop; }
    QSize primaryScreenSize() override { return primary; }
    std::optional<QRect> foregroundWindowRect() override { return foreground; }
    QImage copyRect(const QRect& area) override {
        copies << area;
        if (area.isEmpty()) {
            return QImage();
        }
        QImage picture(area.size(), QImage::Format_RGB32);
        for (int y = 0; y < area.height(); ++y) {
            for (int x = 0; x < area.width(); ++x) {
                picture.setPixel(x, y, PixelAt(area.x() + x, area.y() + y));
            }
        }
        return picture;
    }
    static QRgb PixelAt(int x, int y) { return qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF); }
};
