/*
 * Holds the hot key as X key grabs on the root window. registerKey() maps the shortcut to a
 * keysym, finds the keycodes producing it, and grabs each one with the modifiers under each Num
 * Lock and Caps Lock combination. The native event filter turns a matching press into
 * notifyPressed(). m_keycodes and m_modifiers record what is grabbed so ungrabAll() releases
 * exactly that; an empty m_keycodes means nothing is held.
 */
#include "capture/x11/X11HotKeyBackend.h"

#include <xcb/xcb_keysyms.h>
#include <QCoreApplication>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "capture/CaptureLog.h"
#include "capture/x11/X11KeyMap.h"

namespace {

constexpr std::uint32_t XK_Num_Lock = 0xFF7F;
// Shift, Control and Mod1 are the only modifier bits compared on a press; lock bits and the others
// are ignored.
constexpr std::uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// xcb replies are allocated by the library and released with free().
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

}  // namespace

X11HotKeyBackend::X11HotKeyBackend(xcb_connection_t* connection, xcb_window_t root,
                                   bool installFilter)
    : m_connection(connection), m_root(root), m_filterInstalled(installFilter) {
    m_numLockMask = findNumLockMask();
    if (m_filterInstalled && QCoreApplication::instance()) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11HotKeyBackend::~X11HotKeyBackend() {
    if (m_filterInstalled && !QCoreApplication::instance()) {
        // The application's connection went with the application; the server released
        // the grabs when it closed.
        return;
    }
    ungrabAll();
    if (m_filterInstalled) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

std::vector<xcb_keycode_t> X11HotKeyBackend::keycodesOf(std::uint32_t keysym) const {
    std::vector<xcb_keycode_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(m_connection);
    if (!symbols) {
        return codes;
    }
    XcbReply<xcb_keycode_t> list(xcb_key_symbols_get_keycode(symbols, keysym));
    // The list ends at XCB_NO_SYMBOL. Duplicates are dropped so each keycode is grabbed only once.
    for (const xcb_keycode_t* k = list.get(); k && *k != XCB_NO_SYMBOL; ++k) {
        if (std::find(codes.begin(), codes.end(), *k) == codes.end()) {
            codes.push_back(*k);
        }
    }
    xcb_key_symbols_free(symbols);
    return codes;
}

// Finds which of the eight modifiers holds a Num Lock keycode, falling back to Mod2 when that
// cannot be told.
std::uint16_t X11HotKeyBackend::findNumLockMask() const {
    const std::vector<xcb_keycode_t> numLock = keycodesOf(XK_Num_Lock);
    XcbReply<xcb_get_modifier_mapping_reply_t> mapping(xcb_get_modifier_mapping_reply(
        m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!mapping || numLock.empty()) {
        return XCB_MOD_MASK_2;
    }
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = codes[modifier * perModifier + i];
            if (code != 0 && std::find(numLock.begin(), numLock.end(), code) != numLock.end()) {
                // Modifier index 4 gives mask 16, which is Mod2; index 1 gives mask 2.
                return static_cast<std::uint16_t>(1u << modifier);
            }
        }
    }
    return XCB_MOD_MASK_2;
}

std::vector<std::uint16_t> X11HotKeyBackend::lockVariants() const {
    // A grab matches the modifier state exactly, so each of these four lock combinations needs its
    // own grab, or the key would not fire with Num Lock or Caps Lock on.
    return {0, m_numLockMask, XCB_MOD_MASK_LOCK,
            static_cast<std::uint16_t>(m_numLockMask | XCB_MOD_MASK_LOCK)};
}

bool X11HotKeyBackend::registerKey(std::uint16_t shortcut) {
    // Releases the previous key first, so a failed registration leaves no key held.
    ungrabAll();
    const std::uint32_t keysym = X11KeyMap::KeySym(shortcut);
    if (keysym == 0 || !m_connection) {
        return false;
    }
    const std::vector<xcb_keycode_t> codes = keycodesOf(keysym);
    if (codes.empty()) {
        return false;
    }
    m_modifiers = X11KeyMap::ModifierMask(shortcut);
    // owner_events off: a press goes to the root window even when one of our own windows
    // has the focus, so the filter sees it and no widget takes it as typing.
    // Send every grab first and collect the answers afterwards: one round trip, not twelve.
    std::vector<xcb_void_cookie_t> cookies;
    for (xcb_keycode_t code : codes) {
        for (std::uint16_t lock : lockVariants()) {
            cookies.push_back(xcb_grab_key_checked(m_connection, 0, m_root,
                                                   static_cast<std::uint16_t>(m_modifiers | lock),
                                                   code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    // Recorded before the answers are checked, so ungrabAll() can release the grabs that were
    // granted.
    m_keycodes = codes;
    bool refused = false;
    for (xcb_void_cookie_t cookie : cookies) {
        XcbReply<xcb_generic_error_t> error(xcb_request_check(m_connection, cookie));
        // Every cookie is checked even after a refusal, so each error reply is collected.
        refused = refused || error != nullptr;
    }
    if (refused) {
        // Another client holds the combination (BadAccess): give back what was granted.
        qCWarning(lcCapture) << "the X server refused the hot key: another program holds it";
        ungrabAll();
        return false;
    }
    return true;
}

void X11HotKeyBackend::unregisterKey() {
    ungrabAll();
}

void X11HotKeyBackend::ungrabAll() {
    if (m_keycodes.empty() || !m_connection) {
        m_keycodes.clear();
        return;
    }
    for (xcb_keycode_t code : m_keycodes) {
        for (std::uint16_t lock : lockVariants()) {
            xcb_ungrab_key(m_connection, code, m_root,
                           static_cast<std::uint16_t>(m_modifiers | lock));
        }
    }
    // Flushed because ungrab requests have no reply that would otherwise push them out.
    xcb_flush(m_connection);
    m_keycodes.clear();
}

bool X11HotKeyBackend::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t" || !message) {
        return false;
    }
    return handleEvent(static_cast<const xcb_generic_event_t*>(message));
}

bool X11HotKeyBackend::handleEvent(const xcb_generic_event_t* event) {
    // The top bit marks an event sent by another client; masking it off lets such presses count
    // too.
    if (m_keycodes.empty() || (event->response_type & ~0x80) != XCB_KEY_PRESS) {
        return false;
    }
    const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
    // Only a press on the root window, with a grabbed keycode and exactly the grabbed modifiers,
    // counts. Num Lock and Caps Lock drop out through the mask.
    if (press->event != m_root ||
        std::find(m_keycodes.begin(), m_keycodes.end(), press->detail) == m_keycodes.end() ||
        (press->state & kRelevantModifiers) != m_modifiers) {
        return false;
    }
    notifyPressed();
    // Returning true keeps Qt from handling the press any further.
    return true;
}
