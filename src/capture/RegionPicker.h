#pragma once

#include <QImage>
#include <functional>

// Lets the user choose a rectangle of a frozen picture of the screen.
class RegionPicker {
  public:
    // The chosen part of the picture, or a null picture when the user gave up.
    using Picked = std::function<void(const QImage& region)>;

    virtual ~RegionPicker() = default;

    // Shows the picture and waits for the user's choice without blocking. `picked` is called
    // exactly once, from the event loop and never before this call has returned.
    virtual void pick(const QImage& picture, Picked picked) = 0;
};
