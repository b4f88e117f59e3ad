#pragma once

#include <cstdint>

// Translates shortcut values into what the X server understands: a keysym for the key and
// a modifier mask for Shift, Ctrl and Alt.
class X11KeyMap {
  public:
    // The keysym of the key in the shortcut's low byte, 0 for a key not offered here.
    static std::uint32_t KeySym(std::uint16_t shortcut);
    // ShiftMask, ControlMask and Mod1Mask (Alt) of the shortcut's modifier bits.
    static std::uint16_t ModifierMask(std::uint16_t shortcut);
};
