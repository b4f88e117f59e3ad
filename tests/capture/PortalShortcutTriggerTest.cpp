/*
 * Checks PortalShortcutTrigger::FromShortcut on codes that ShortcutText makes from hot key texts.
 * Modifiers come out in CTRL, ALT, SHIFT order whatever order the text used, letters come out in
 * lower case and named keys by their keysym names. An empty text, a lone modifier or a key without
 * a name gives an empty trigger.
 */
#include <gtest/gtest.h>

#include "capture/wayland/PortalShortcutTrigger.h"
#include "util/ShortcutText.h"

TEST(PortalShortcutTriggerTest, HotKeyTextsBecomeXkbTriggers) {
    const struct {
        const char* setting;
        const char* trigger;
    } cases[] = {
        {"Ctrl+A", "CTRL+a"},
        {"Ctrl+Alt+Z", "CTRL+ALT+z"},
        {"F1", "F1"},
        {"Ctrl+F12", "CTRL+F12"},
        {"Shift+F5", "SHIFT+F5"},
        {"Ctrl+Shift+F11", "CTRL+SHIFT+F11"},
        {"Ins", "Insert"},
        {"Shift+Ins", "SHIFT+Insert"},
        {"Ctrl+Del", "CTRL+Delete"},
        {"Alt+BkSp", "ALT+BackSpace"},
        {"Shift+Alt+BkSp", "ALT+SHIFT+BackSpace"},
        {"", ""},
        {"Ctrl+", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting);
        // Going through TextToShortCut tests the texts users type, not only raw codes.
        const std::uint16_t shortcut = ShortcutText::TextToShortCut(QString::fromLatin1(c.setting));
        EXPECT_EQ(PortalShortcutTrigger::FromShortcut(shortcut), QString::fromLatin1(c.trigger));
    }
}

TEST(PortalShortcutTriggerTest, KeysWithoutAKeysymNameGiveNoTrigger) {
    // 0x90 is the Num Lock key's code: no hot key of the list uses it.
    EXPECT_EQ(PortalShortcutTrigger::FromShortcut(ShortcutText::Ctrl | 0x90), QString());
    EXPECT_EQ(PortalShortcutTrigger::FromShortcut(ShortcutText::Ctrl | ShortcutText::Shift),
              QString());
}
