#pragma once

#include <QStringList>

#include "capture/HotKeyBackend.h"

// Records what the hot key asks of the system; refuses combinations on request and
// presses the key when told.
class FakeHotKeyBackend : public HotKeyBackend {
  public:
    struct Log {
        QStringList calls;
        std::uint16_t refused = 0;  // a combination the "system" refuses
        std::uint16_t claimed = 0;
    };

    explicit FakeHotKeyBackend(Log& log) : m_log(log) {}
    ~FakeHotKeyBackend() override { m_log.calls << QStringLiteral("destroyed"); }

    bool registerKey(std::uint16_t shortcut) override {
        m_log.calls << QStringLiteral("register %1").arg(shortcut, 4, 16, QLatin1Char('0'));
        if (shortcut == m_log.refused) {
            return false;
        }
        m_log.claimed = shortcut;
        return true;
    }
    void unregisterKey() override {
        m_log.calls << QStringLiteral("unregister");
        m_log.claimed = 0;
    }
    void press() { notifyPressed(); }

  private:
    Log& m_log;
};
