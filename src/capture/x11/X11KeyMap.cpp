/*
 * Maps a shortcut's key byte to an X keysym and its Shift, Ctrl and Alt bits to a core modifier
 * mask; together the two describe one key grab.
 */
#include "capture/x11/X11KeyMap.h"

#include <xcb/xproto.h>

#include "util/ShortcutText.h"

namespace {

// Keysym values of the X protocol's Latin-1 and function-key ranges.
constexpr std::uint32_t XK_a = 0x0061;
constexpr std::uint32_t XK_F1 = 0xFFBE;
constexpr std::uint32_t XK_Insert = 0xFF63;
constexpr std::uint32_t XK_Delete = 0xFFFF;
constexpr std::uint32_t XK_BackSpace = 0xFF08;

}  // namespace

std::uint32_t X11KeyMap::KeySym(std::uint16_t shortcut) {
    const std::uint16_t vk = shortcut & ShortcutText::KeyMask;
    // 'C' gives XK_a + 2, the keysym of lower-case c.
    if (vk >= 'A' && vk <= 'Z') {
        // Letters are bound to their lower-case keysym; Shift is a modifier of the grab.
        return XK_a + (vk - 'A');
    }
    // The function keys count up from F1 in both codes, so F3 gives XK_F1 + 2.
    if (vk >= ShortcutText::VkF1 && vk <= ShortcutText::VkF12) {
        return XK_F1 + (vk - ShortcutText::VkF1);
    }
    switch (vk) {
        case ShortcutText::VkInsert:
            return XK_Insert;
        case ShortcutText::VkDelete:
            return XK_Delete;
        case ShortcutText::VkBack:
            return XK_BackSpace;
        default:
            return 0;
    }
}

// Any shortcut bits other than Shift, Ctrl and Alt are left out of the mask.
std::uint16_t X11KeyMap::ModifierMask(std::uint16_t shortcut) {
    std::uint16_t mask = 0;
    if (shortcut & ShortcutText::Shift) {
        mask |= XCB_MOD_MASK_SHIFT;
    }
    if (shortcut & ShortcutText::Ctrl) {
        mask |= XCB_MOD_MASK_CONTROL;
    }
    if (shortcut & ShortcutText::Alt) {
        mask |= XCB_MOD_MASK_1;
    }
    return mask;
}
