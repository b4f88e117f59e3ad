/*
 * Converts between hot-key texts and 16-bit shortcut values. TextToShortCut strips modifier words
 * and passes the rest to keyCode, which matches names made by KeyName, so both directions share
 * one spelling. ShortCutToText searches the list that buildList makes once. A value is therefore
 * returned in its list spelling, and is otherwise spelt Shift, Ctrl, Alt.
 */
#include "util/ShortcutText.h"

#include <array>

namespace {

struct ModifierWord {
    const char* word;
    std::uint16_t flag;
};

// "^" is a second spelling of Ctrl with the same bit, so "^A" and "Ctrl+A" both give 0x4041.
constexpr std::array<ModifierWord, 4> kModifierWords = {{
    {"Shift+", ShortcutText::Shift},
    {"Ctrl+", ShortcutText::Ctrl},
    {"^", ShortcutText::Ctrl},
    {"Alt+", ShortcutText::Alt},
}};

void appendRange(QStringList& list, const QString& prefix, const QStringList& keys) {
    for (const QString& key : keys) {
        list.append(prefix + key);
    }
}

QStringList letters() {
    QStringList keys;
    for (char c = 'A'; c <= 'Z'; ++c) {
        keys.append(QString(QLatin1Char(c)));
    }
    return keys;
}

QStringList functionKeys() {
    QStringList keys;
    for (int n = 1; n <= 12; ++n) {
        keys.append(QStringLiteral("F%1").arg(n));
    }
    return keys;
}

// 26 + 26 + 4 × 12 + 8 = 108 entries. Their order decides which text ShortCutToText returns for a
// value.
QStringList buildList() {
    QStringList list;
    appendRange(list, QStringLiteral("Ctrl+"), letters());
    appendRange(list, QStringLiteral("Ctrl+Alt+"), letters());
    appendRange(list, QString(), functionKeys());
    appendRange(list, QStringLiteral("Ctrl+"), functionKeys());
    appendRange(list, QStringLiteral("Shift+"), functionKeys());
    appendRange(list, QStringLiteral("Ctrl+Shift+"), functionKeys());
    list << QStringLiteral("Ins") << QStringLiteral("Shift+Ins") << QStringLiteral("Ctrl+Ins")
         << QStringLiteral("Del") << QStringLiteral("Shift+Del") << QStringLiteral("Ctrl+Del")
         << QStringLiteral("Alt+BkSp") << QStringLiteral("Shift+Alt+BkSp");
    return list;
}

std::uint16_t keyCode(const QString& name) {
    // A single character is a letter key, whose virtual-key code equals its upper-case ASCII code;
    // any other single character gives 0.
    if (name.size() == 1) {
        const QChar c = name.at(0).toUpper();
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) {
            return static_cast<std::uint16_t>(c.unicode());
        }
        return 0;
    }
    // Names come from KeyName and are compared without case, so "f5" gives VkF1 + 4 = 0x74.
    for (std::uint16_t vk = ShortcutText::VkF1; vk <= ShortcutText::VkF12; ++vk) {
        if (name.compare(ShortcutText::KeyName(vk), Qt::CaseInsensitive) == 0) {
            return vk;
        }
    }
    for (std::uint16_t vk :
         {ShortcutText::VkInsert, ShortcutText::VkDelete, ShortcutText::VkBack}) {
        if (name.compare(ShortcutText::KeyName(vk), Qt::CaseInsensitive) == 0) {
            return vk;
        }
    }
    return 0;
}

}  // namespace

const QStringList& ShortcutText::HotKeyTexts() {
    static const QStringList list = buildList();
    return list;
}

std::uint16_t ShortcutText::TextToShortCut(const QString& text) {
    std::uint16_t modifiers = 0;
    QStringView rest(text);
    bool matched = true;
    // Repeats until no word matches, so modifiers come off in any order, and a repeated word only
    // sets its bit again. Example: "alt+ctrl+F2" gives 0x8000 | 0x4000 | 0x71 = 0xC071.
    while (matched) {
        matched = false;
        for (const ModifierWord& m : kModifierWords) {
            const QLatin1String word(m.word);
            if (rest.startsWith(word, Qt::CaseInsensitive)) {
                modifiers |= m.flag;
                rest = rest.mid(word.size());
                matched = true;
                break;
            }
        }
    }
    const std::uint16_t key = keyCode(rest.toString());
    // Modifiers alone, as in "Ctrl+", leave an empty key name and so give 0.
    return key == 0 ? 0 : static_cast<std::uint16_t>(modifiers | key);
}

QString ShortcutText::ShortCutToText(std::uint16_t shortcut) {
    for (const QString& entry : HotKeyTexts()) {
        if (TextToShortCut(entry) == shortcut) {
            return entry;
        }
    }
    const QString name = KeyName(shortcut & KeyMask);
    // Bits outside the key byte and the three modifiers, or a key without a name, cannot be spelt.
    if (name.isEmpty() || (shortcut & ~(KeyMask | Shift | Ctrl | Alt)) != 0) {
        return QString();
    }
    QString text;
    if (shortcut & Shift) {
        text += QStringLiteral("Shift+");
    }
    if (shortcut & Ctrl) {
        text += QStringLiteral("Ctrl+");
    }
    if (shortcut & Alt) {
        text += QStringLiteral("Alt+");
    }
    return text + name;
}

QString ShortcutText::KeyName(std::uint16_t virtualKey) {
    if (virtualKey >= 'A' && virtualKey <= 'Z') {
        return QString(QLatin1Char(static_cast<char>(virtualKey)));
    }
    if (virtualKey >= VkF1 && virtualKey <= VkF12) {
        return QStringLiteral("F%1").arg(virtualKey - VkF1 + 1);
    }
    switch (virtualKey) {
        case VkInsert:
            return QStringLiteral("Ins");
        case VkDelete:
            return QStringLiteral("Del");
        case VkBack:
            return QStringLiteral("BkSp");
        default:
            return QString();
    }
}
