#pragma once

#include <cstdint>
#include <functional>

// The operating system's global hot-key service, for one key combination at a time.
class HotKeyBackend {
  public:
    virtual ~HotKeyBackend() = default;

    // Claims the combination (a shortcut value: virtual-key code in the low byte plus the
    // Shift/Ctrl/Alt bits). False when the system refuses it, e.g. another client holds it.
    virtual bool registerKey(std::uint16_t shortcut) = 0;
    // Releases the claimed combination; harmless when none is claimed.
    virtual void unregisterKey() = 0;

    // Called on every press of the claimed combination.
    void setPressedHandler(std::function<void()> handler) { m_pressed = std::move(handler); }

  protected:
    void notifyPressed() const {
        if (m_pressed) {
            m_pressed();
        }
    }

  private:
    std::function<void()> m_pressed;
};
