#pragma once

#include <QObject>
#include <cstdint>
#include <memory>

#include "capture/HotKeyBackend.h"

// The program's global hot key: while enabled, its key combination is claimed from the
// system and every press emits OnHotKey. It starts the way the main window keeps it before
// the settings are read: disabled, Ctrl+F12.
class TfisHotKey : public QObject {
    Q_OBJECT
  public:
    static constexpr std::uint16_t DefaultKey = 16507;  // Ctrl+F12

    // A null backend means the one chosen for this platform.
    explicit TfisHotKey(std::unique_ptr<HotKeyBackend> backend = nullptr,
                        QObject* parent = nullptr);
    ~TfisHotKey() override;

    bool Enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    std::uint16_t Key() const { return m_key; }
    void setKey(std::uint16_t key);

    // The combination is currently claimed from the system.
    bool registered() const { return m_registered; }

    // Registers when enabled; for an owner that set the properties before switching on.
    void loaded();

  signals:
    // Delivered from the event loop, never from inside the system's event dispatch, so a
    // handler may run nested event loops.
    void OnHotKey(TfisHotKey* sender);

  private:
    void RegisterKey();
    void UnregisterKey();
    void deliverPress();

    std::unique_ptr<HotKeyBackend> m_backend;
    bool m_enabled = false;
    std::uint16_t m_key = DefaultKey;
    bool m_registered = false;
};
