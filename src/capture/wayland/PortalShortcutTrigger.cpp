/*
 * Builds the portal trigger text from a packed shortcut. The key bits give the keysym name, and
 * the modifier bits add prefixes in the fixed order CTRL, ALT, SHIFT. A key without a name here
 * gives an empty string whatever its modifiers.
 */
#include "capture/wayland/PortalShortcutTrigger.h"

#include "util/ShortcutText.h"

namespace {

QString keysymName(std::uint16_t key) {
    // Letters go by their unshifted keysym, which is the lower-case letter.
    if (key >= 'A' && key <= 'Z') {
        // 'Q' gives "q".
        return QString(QLatin1Char(static_cast<char>(key - 'A' + 'a')));
    }
    if (key >= ShortcutText::VkF1 && key <= ShortcutText::VkF12) {
        // Counted from F1, so the code three above VkF1 gives "F4".
        return QStringLiteral("F%1").arg(key - ShortcutText::VkF1 + 1);
    }
    switch (key) {
        case ShortcutText::VkInsert:
            return QStringLiteral("Insert");
        case ShortcutText::VkDelete:
            return QStringLiteral("Delete");
        case ShortcutText::VkBack:
            return QStringLiteral("BackSpace");
        default:
            // Any other key has no name here, which makes FromShortcut return an empty string.
            return QString();
    }
}

}  // namespace

QString PortalShortcutTrigger::FromShortcut(std::uint16_t shortcut) {
    const QString key = keysymName(shortcut & ShortcutText::KeyMask);
    if (key.isEmpty()) {
        return QString();
    }
    QString trigger;
    if (shortcut & ShortcutText::Ctrl) {
        trigger += QStringLiteral("CTRL+");
    }
    if (shortcut & ShortcutText::Alt) {
        trigger += QStringLiteral("ALT+");
    }
    if (shortcut & ShortcutText::Shift) {
        trigger += QStringLiteral("SHIFT+");
    }
    return trigger + key;
}
