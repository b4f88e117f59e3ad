#pragma once

#include "capture/ScreenBackend.h"

// Stands in where the screen cannot be read (a Wayland session answers an X11 copy with a
// black picture): every copy is empty, so no black picture ever becomes a grab.
class NullScreenBackend : public ScreenBackend {
  public:
    QRect virtualDesktop() override { return QRect(); }
    QSize primaryScreenSize() override { return QSize(); }
    std::optional<QRect> foregroundWindowRect() override { return std::nullopt; }
    QImage copyRect(const QRect&) override { return QImage(); }
};
