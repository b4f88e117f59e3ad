/*
 * Pulls the kind and position of a pointer event out of the raw bytes xcb delivers. Core events
 * are read through xcb's structs. XInput 2 events are read at fixed offsets, where positions are
 * 16.16 fixed point. XInputOpcode looks up the extension's opcode, so that read can tell XInput's
 * generic events apart from those of other extensions.
 */
#include "capture/x11/X11PointerPosition.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// XInput 2 event types (XI2.h) for the pointer.
constexpr std::uint16_t kXiButtonPress = 4;
constexpr std::uint16_t kXiButtonRelease = 5;
constexpr std::uint16_t kXiMotion = 6;
// Offsets in an XInput 2 device event as xcb stores it: the wire layout with xcb's 32-bit
// full sequence number put in after the first 32 bytes.
constexpr std::size_t kXiEventType = 8;
constexpr std::size_t kXiEventX = 44;
constexpr std::size_t kXiEventY = 48;

// memcpy reads a value from any byte offset without needing alignment, since a field inside the
// raw event need not be aligned for T.
template <typename T>
T readAt(const unsigned char* bytes, std::size_t offset) {
    T value;
    std::memcpy(&value, bytes + offset, sizeof value);
    return value;
}

std::optional<X11PointerPosition::Kind> coreKind(std::uint8_t type) {
    switch (type) {
        case XCB_BUTTON_PRESS:
            return X11PointerPosition::Kind::Press;
        case XCB_BUTTON_RELEASE:
            return X11PointerPosition::Kind::Release;
        case XCB_MOTION_NOTIFY:
            return X11PointerPosition::Kind::Motion;
        default:
            return std::nullopt;
    }
}

std::optional<X11PointerPosition::Kind> xiKind(std::uint16_t type) {
    switch (type) {
        case kXiButtonPress:
            return X11PointerPosition::Kind::Press;
        case kXiButtonRelease:
            return X11PointerPosition::Kind::Release;
        case kXiMotion:
            return X11PointerPosition::Kind::Motion;
        default:
            return std::nullopt;
    }
}

// 16.16 fixed point keeps the sub-pixel part: 229376 (3 × 65536 + 32768) gives 3.5.
double fixed1616(std::int32_t value) {
    return value / 65536.0;
}

}  // namespace

std::optional<X11PointerPosition::Event> X11PointerPosition::read(const void* event,
                                                                  std::uint8_t xinputOpcode) {
    const auto* bytes = static_cast<const unsigned char*>(event);
    // The high bit marks an event sent by another client; masking it off handles such events like
    // the server's own.
    const std::uint8_t type = bytes[0] & 0x7F;
    if (type == XCB_GE_GENERIC) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(event);
        // With a zero opcode no XInput is known, so every generic event is turned away.
        if (xinputOpcode == 0 || generic->extension != xinputOpcode) {
            return std::nullopt;
        }
        const auto kind = xiKind(readAt<std::uint16_t>(bytes, kXiEventType));
        if (!kind) {
            return std::nullopt;
        }
        return Event{*kind, QPointF(fixed1616(readAt<std::int32_t>(bytes, kXiEventX)),
                                    fixed1616(readAt<std::int32_t>(bytes, kXiEventY)))};
    }
    const auto kind = coreKind(type);
    if (!kind) {
        return std::nullopt;
    }
    // Press, release and motion events share their layout.
    const auto* core = static_cast<const xcb_button_press_event_t*>(event);
    return Event{*kind, QPointF(core->event_x, core->event_y)};
}

std::uint8_t X11PointerPosition::XInputOpcode(xcb_connection_t* connection) {
    static constexpr char kName[] = "XInputExtension";
    // The length leaves out the name's terminating NUL, and the reply is malloc'd by xcb, hence
    // std::free.
    std::unique_ptr<xcb_query_extension_reply_t, decltype(&std::free)> reply(
        xcb_query_extension_reply(
            connection, xcb_query_extension(connection, sizeof kName - 1, kName), nullptr),
        &std::free);
    // A missing reply, as on a failed connection, reports 0 just like an absent extension.
    return reply && reply->present ? reply->major_opcode : 0;
}
