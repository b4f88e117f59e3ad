#pragma once

#include <xcb/xcb.h>
#include <QPointF>
#include <cstdint>
#include <optional>

// Where an X mouse event happened, in the device pixels of the window it went to. Qt hands
// widgets whole logical pixels, so on a screen scaled to 200 % every other device pixel could
// not be pointed at; the server's own event still says which pixel it was.
class X11PointerPosition {
  public:
    enum class Kind { Press, Release, Motion };
    struct Event {
        Kind kind;
        QPointF at;
    };

    // A core or XInput 2 button press, button release or motion event, as xcb delivers it;
    // nothing for any other event. `xinputOpcode` tells XInput's events apart (0: none).
    static std::optional<Event> read(const void* event, std::uint8_t xinputOpcode);
    // The XInput extension's major opcode on this connection; 0 when it is missing.
    static std::uint8_t XInputOpcode(xcb_connection_t* connection);
};
