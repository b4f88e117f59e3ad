#pragma once

#include <xcb/xcb.h>
#include <QAbstractNativeEventFilter>
#include <vector>

#include "capture/HotKeyBackend.h"

// The global hot key on X11: a passive key grab on the root window, once for every
// keycode of the key and for each lock state (plain, NumLock, CapsLock, both), since the
// server matches the modifier state exactly. Presses arrive through the application's
// native event filter.
class X11HotKeyBackend : public HotKeyBackend, public QAbstractNativeEventFilter {
  public:
    // installFilter: listen to the application's xcb events (off for a private connection
    // whose events the caller hands to handleEvent itself).
    X11HotKeyBackend(xcb_connection_t* connection, xcb_window_t root, bool installFilter = true);
    ~X11HotKeyBackend() override;

    bool registerKey(std::uint16_t shortcut) override;
    void unregisterKey() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    // True when the event was a press of the claimed combination (and was reported).
    bool handleEvent(const xcb_generic_event_t* event);

    // The modifier bit the server uses for NumLock (usually Mod2).
    std::uint16_t numLockMask() const { return m_numLockMask; }

  private:
    std::vector<xcb_keycode_t> keycodesOf(std::uint32_t keysym) const;
    std::uint16_t findNumLockMask() const;
    std::vector<std::uint16_t> lockVariants() const;
    void ungrabAll();

    xcb_connection_t* m_connection;
    xcb_window_t m_root;
    bool m_filterInstalled;
    std::uint16_t m_numLockMask;
    std::uint16_t m_modifiers = 0;
    std::vector<xcb_keycode_t> m_keycodes;
};
