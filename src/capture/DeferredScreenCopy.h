#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "capture/CaptureArea.h"

// A screen copy that answers later: a desktop portal may take hundreds of milliseconds, or
// wait for the user to pick a window, and the program must stay responsive meanwhile.
class DeferredScreenCopy {
  public:
    // Either a picture, or a null picture and why there is none, in words for the user.
    using Done = std::function<void(const QImage& picture, const QString& failure)>;

    virtual ~DeferredScreenCopy() = default;

    // Asks for a copy of the area (never FromSetting). `done` is called exactly once, from
    // the event loop and never before this call has returned.
    virtual void request(CaptureArea area, Done done) = 0;
};
