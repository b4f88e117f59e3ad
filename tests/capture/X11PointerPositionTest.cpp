/*
 * Tests X11PointerPosition::read on hand-built events. XInput 2 generic events are built byte by
 * byte and core button and motion events are filled in as structs. Each case checks which event
 * types give a press, a release or a motion, and that the position read is the event-relative one.
 */
#include <gtest/gtest.h>
#include <array>
#include <cstring>

#include "capture/x11/X11PointerPosition.h"

namespace {

using Kind = X11PointerPosition::Kind;
// The extension opcode that read is told XInput has; the events carry it in byte 1.
constexpr std::uint8_t kOpcode = 131;

// An XInput 2 device event as xcb stores it: 32 bytes of header, xcb's full sequence number,
// then root x/y and event x/y as 16.16 fixed point.
std::array<unsigned char, 80> xiEvent(std::uint8_t extension, std::uint16_t type, double x,
                                      double y) {
    std::array<unsigned char, 80> bytes{};
    bytes[0] = XCB_GE_GENERIC;
    bytes[1] = extension;
    // The XInput event type sits at bytes 8–9, copied in host byte order.
    std::memcpy(&bytes[8], &type, 2);
    // Root x and y are set far away, so reading root instead of event coordinates would fail the
    // check. Event x 873.5 becomes 873.5 × 65536 = 57245696.
    const std::int32_t fixed[] = {0x7FFF0000, 0x7FFF0000, static_cast<std::int32_t>(x * 65536),
                                  static_cast<std::int32_t>(y * 65536)};
    std::memcpy(&bytes[36], fixed, sizeof fixed);
    return bytes;
}

}  // namespace

TEST(X11PointerPosition, ReadsXInputEventsInDevicePixels) {
    struct Case {
        std::uint16_t type;
        std::optional<Kind> kind;
    };
    for (const Case& c : {Case{4, Kind::Press}, Case{5, Kind::Release}, Case{6, Kind::Motion},
                          Case{2, std::nullopt}, Case{7, std::nullopt}}) {
        const auto bytes = xiEvent(kOpcode, c.type, 873.5, 611);
        const auto event = X11PointerPosition::read(bytes.data(), kOpcode);
        ASSERT_EQ(event.has_value(), c.kind.has_value()) << c.type;
        if (event) {
            EXPECT_EQ(event->kind, *c.kind);
            EXPECT_EQ(event->at, QPointF(873.5, 611));
        }
    }
    // Another extension's generic event, or no XInput at all, says nothing.
    const auto other = xiEvent(kOpcode + 1, 4, 1, 1);
    EXPECT_FALSE(X11PointerPosition::read(other.data(), kOpcode));
    const auto press = xiEvent(kOpcode, 4, 1, 1);
    // Opcode 0 stands for no XInput, so even a press in the right format is ignored.
    EXPECT_FALSE(X11PointerPosition::read(press.data(), 0));
}

TEST(X11PointerPosition, ReadsCoreEvents) {
    struct Case {
        std::uint8_t type;
        std::optional<Kind> kind;
    };
    for (const Case& c :
         {Case{XCB_BUTTON_PRESS, Kind::Press}, Case{XCB_BUTTON_RELEASE | 0x80, Kind::Release},
          Case{XCB_MOTION_NOTIFY, Kind::Motion}, Case{XCB_KEY_PRESS, std::nullopt},
          Case{XCB_EXPOSE, std::nullopt}}) {
        xcb_button_press_event_t core{};
        core.response_type = c.type;
        core.root_x = 1500;
        core.root_y = 900;
        core.event_x = 1001;
        // Event coordinates differ from the root ones, and one is negative, to show that read
        // takes the event-relative position and keeps its sign.
        core.event_y = -3;
        const auto event = X11PointerPosition::read(&core, kOpcode);
        ASSERT_EQ(event.has_value(), c.kind.has_value()) << int(c.type);
        if (event) {
            EXPECT_EQ(event->kind, *c.kind);
            EXPECT_EQ(event->at, QPointF(1001, -3));
        }
    }
}
