#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// The hot-key combinations the program offers and their 16-bit shortcut values: the key's
// virtual-key code in the low byte plus Shift 0x2000, Ctrl 0x4000 and Alt 0x8000. The
// settings keep the text; the hot key is given the number.
class ShortcutText {
  public:
    static constexpr std::uint16_t Shift = 0x2000;
    static constexpr std::uint16_t Ctrl = 0x4000;
    static constexpr std::uint16_t Alt = 0x8000;
    static constexpr std::uint16_t KeyMask = 0x00FF;

    static constexpr std::uint16_t VkBack = 0x08;
    static constexpr std::uint16_t VkInsert = 0x2D;
    static constexpr std::uint16_t VkDelete = 0x2E;
    static constexpr std::uint16_t VkF1 = 0x70;
    static constexpr std::uint16_t VkF12 = 0x7B;

    // The 108 entries of the hot-key list, in the order the list shows them.
    static const QStringList& HotKeyTexts();

    // Modifier words ("Shift+", "Ctrl+" or "^", "Alt+", any case, any order) are taken off
    // the front, the rest is a key name. An unknown or empty key name gives 0: no hot key.
    static std::uint16_t TextToShortCut(const QString& text);

    // The list entry with this value, else the combination spelt "Shift+Ctrl+Alt+Key";
    // "" for 0 or a key without a name here.
    static QString ShortCutToText(std::uint16_t shortcut);

    // The name of a virtual-key code ("A", "F5", "Ins", "Del", "BkSp"); "" when unknown.
    static QString KeyName(std::uint16_t virtualKey);
};
