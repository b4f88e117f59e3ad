#pragma once

#include <QString>
#include <cstdint>

// The hot key in the form desktop shortcut services take a preferred trigger: modifier
// names CTRL, ALT and SHIFT, then the key's xkbcommon keysym name, joined by "+"
// ("CTRL+SHIFT+F11", "CTRL+ALT+a").
class PortalShortcutTrigger {
  public:
    // "" for a value without a key or with a key that has no keysym name here.
    static QString FromShortcut(std::uint16_t shortcut);
};
