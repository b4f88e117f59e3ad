/*
 * Checks the three ShortcutText routines. A table maps texts to 16-bit values: modifier words may
 * come in any order or case, "^" stands for Ctrl, and repeats are ignored. Stray spaces, a '-'
 * separator, unknown keys and empty names give 0, meaning no hot key. Further tests fix the order
 * and size of HotKeyTexts, demand that every entry has a distinct value that reads back to the
 * same text, and try values outside the list.
 */
#include <gtest/gtest.h>

#include <set>

#include "util/ShortcutText.h"

namespace {

struct TextCase {
    const char* text;
    std::uint16_t value;
};

}  // namespace

TEST(ShortcutText, TextToShortCutTable) {
    const std::vector<TextCase> cases = {
        {"Ctrl+A", 0x4041},
        {"Ctrl+Alt+S", 0xC053},
        {"F12", 0x007B},
        {"Shift+Alt+BkSp", 0xA008},
        {"Ctrl+Z", 0x405A},
        {"F1", 0x0070},
        {"Ctrl+Shift+F1", 0x6070},
        {"Shift+F12", 0x207B},
        {"Ins", 0x002D},
        {"Shift+Ins", 0x202D},
        {"Ctrl+Del", 0x402E},
        {"Alt+BkSp", 0x8008},
        // Modifier words in any order and any case; "^" stands for Ctrl.
        {"Alt+Ctrl+S", 0xC053},
        {"ctrl+a", 0x4041},
        {"CTRL+ALT+s", 0xC053},
        {"^A", 0x4041},
        {"^Shift+F3", 0x6072},
        {"shift+ctrl+alt+del", 0xE02E},
        // Repeating a word changes nothing.
        {"Ctrl+Ctrl+A", 0x4041},
        // Unknown or empty key names give no hot key.
        {"", 0},
        {"Ctrl+", 0},
        {"Ctrl+Alt+", 0},
        {"Shift", 0},
        {"Ctrl+F13", 0},
        {"F0", 0},
        {"Ctrl+1", 0},
        {"Ctrl+AB", 0},
        {"Win+A", 0},
        {" Ctrl+A", 0},
        {"Ctrl+A ", 0},
        {"Ctrl-A", 0},
        {"Ctrl+Ä", 0},
        {"Enter", 0},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(ShortcutText::TextToShortCut(QString::fromUtf8(c.text)), c.value)
            << "text \"" << c.text << "\"";
    }
}

TEST(ShortcutText, ListHasTheEntriesInOrder) {
    const QStringList& list = ShortcutText::HotKeyTexts();
    // 108 = 26 Ctrl letters + 26 Ctrl+Alt letters + 4 × 12 function-key groups + 8 editing keys,
    // which puts the groups at 0, 26, 52, 64, 76, 88 and 100.
    ASSERT_EQ(list.size(), 108);
    EXPECT_EQ(list.at(0), "Ctrl+A");
    EXPECT_EQ(list.at(25), "Ctrl+Z");
    EXPECT_EQ(list.at(26), "Ctrl+Alt+A");
    EXPECT_EQ(list.at(51), "Ctrl+Alt+Z");
    EXPECT_EQ(list.at(52), "F1");
    EXPECT_EQ(list.at(63), "F12");
    EXPECT_EQ(list.at(64), "Ctrl+F1");
    EXPECT_EQ(list.at(76), "Shift+F1");
    EXPECT_EQ(list.at(88), "Ctrl+Shift+F1");
    EXPECT_EQ(list.at(99), "Ctrl+Shift+F12");
    const QStringList tail = list.mid(100);
    EXPECT_EQ(tail, QStringList({"Ins", "Shift+Ins", "Ctrl+Ins", "Del", "Shift+Del", "Ctrl+Del",
                                 "Alt+BkSp", "Shift+Alt+BkSp"}));
}

TEST(ShortcutText, EveryEntryHasItsOwnValueAndReadsBack) {
    std::set<std::uint16_t> seen;
    for (const QString& entry : ShortcutText::HotKeyTexts()) {
        const std::uint16_t value = ShortcutText::TextToShortCut(entry);
        EXPECT_NE(value, 0) << entry.toStdString();
        // insert() returns false for a value already seen, flagging two entries that parse to the
        // same value.
        EXPECT_TRUE(seen.insert(value).second) << "duplicate value for " << entry.toStdString();
        EXPECT_EQ(ShortcutText::ShortCutToText(value), entry);
    }
}

TEST(ShortcutText, ShortCutToTextOutsideTheList) {
    EXPECT_EQ(ShortcutText::ShortCutToText(0), "");
    EXPECT_EQ(ShortcutText::ShortCutToText(0x407B), "Ctrl+F12");
    EXPECT_EQ(ShortcutText::ShortCutToText(0x2041), "Shift+A");
    // Outside the list, this three-modifier name reads Shift first, unlike listed entries such as
    // Ctrl+Shift+F1, which read back as listed.
    EXPECT_EQ(ShortcutText::ShortCutToText(0xE02E), "Shift+Ctrl+Alt+Del");
    EXPECT_EQ(ShortcutText::ShortCutToText(0x4031), "");  // a digit has no name here
    EXPECT_EQ(ShortcutText::ShortCutToText(0x1041), "");  // a bit that is no modifier
    EXPECT_EQ(ShortcutText::TextToShortCut(ShortcutText::ShortCutToText(0xE02E)), 0xE02E);
}
