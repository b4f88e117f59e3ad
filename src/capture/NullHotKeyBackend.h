#pragma once

#include "capture/HotKeyBackend.h"

// Stands in where no global key service exists (Wayland, offscreen): every combination is
// refused, so the hot key stays silent and `shotwire --grab` is the way to grab.
class NullHotKeyBackend : public HotKeyBackend {
  public:
    bool registerKey(std::uint16_t) override { return false; }
    void unregisterKey() override {}
};
