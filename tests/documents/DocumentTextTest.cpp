/*
 * DocumentText::decode reads bytes as UTF-8 when they form valid UTF-8, and otherwise as
 * Windows-1252, with the five unassigned bytes mapped to the C1 controls of the same number.
 * Encode writes Windows-1252 when every character fits and UTF-8 for the whole text otherwise.
 * Encode and decode must round-trip.
 */
#include <gtest/gtest.h>

#include "documents/DocumentText.h"

// Invalid UTF-8 switches the whole input to Windows-1252. For example, a cut-off \xC3, an overlong
// \xC0\xAF or an encoded surrogate each come out byte by byte, and \x80 becomes U+20AC.
TEST(DocumentText, DecodesUtf8ElseWindows1252) {
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"plain ASCII", "abc\r\n", QStringLiteral("abc\r\n")},
        {"UTF-8 accents",
         "Gr\xC3\xBC\xC3\x9F"
         "e",
         QStringLiteral("Gr\u00fc\u00dfe")},
        {"UTF-8 byte order mark kept", "\xEF\xBB\xBFx", QStringLiteral("\ufeffx")},
        {"Latin letters of Windows",
         "Gr\xFC\xDF"
         "e",
         QStringLiteral("Gr\u00fc\u00dfe")},
        {"Windows punctuation", "\x93quoted\x94 \x96 \x85",
         QStringLiteral("\u201cquoted\u201d \u2013 \u2026")},
        {"unassigned Windows bytes stay controls", "\x81\x8D\x8F\x90\x9D",
         QStringLiteral("\u0081\u008d\u008f\u0090\u009d")},
        {"cut-off UTF-8 sequence", "ab\xC3", QStringLiteral("ab\u00c3")},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", QStringLiteral("\u00c0\u00af")},
        {"encoded surrogate is not UTF-8", "\xED\xA0\x80", QStringLiteral("\u00ed\u00a0\u20ac")},
        {"empty", "", QString()},
    };
    // Each case is traced by name, so a failure points to its row.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentText::decode(c.bytes), c.expected);
    }
}

// Each text is written in the byte form an 8-bit reader of the format understands where one
// exists, and must read back unchanged.
TEST(DocumentText, WritesWindows1252WhereItCanAndReadsBack) {
    // Each case pairs a text with the exact bytes Encode must produce.
    struct Case {
        const char* name;
        QString text;
        QByteArray bytes;
    };
    // "Windows bytes that look like UTF-8" is the reason for the UTF-8 fallback: U+00C3 U+00A9 in
    // Windows-1252 would be C3 A9, which decode would read as valid UTF-8 é. Encode therefore
    // writes UTF-8 here. U+0080 has no Windows-1252 byte, since 0x80 is the euro sign, so it too
    // is written as UTF-8.
    const Case cases[] = {
        {"ASCII with soft break", QStringLiteral("abc\r\r\n"), QByteArray("abc\r\r\n")},
        {"Caf\u00e9", QStringLiteral("Caf\u00e9"), QByteArray("Caf\xE9")},
        {"Windows punctuation", QStringLiteral("\u20ac5 \u2013 \u201cok\u201d\u2122"),
         QByteArray("\x80"
                    "5 \x96 \x93ok\x94\x99")},
        {"check mark", QStringLiteral("\u2713"), QByteArray("\xE2\x9C\x93")},
        {"mixed accent and check mark", QStringLiteral("Caf\u00e9 \u2713"),
         QByteArray("Caf\xC3\xA9 \xE2\x9C\x93")},
        {"Windows bytes that look like UTF-8", QStringLiteral("\u00c3\u00a9"),
         QByteArray("\xC3\x83\xC2\xA9")},
        {"unassigned position kept", QStringLiteral("a\u0081"), QByteArray("a\x81")},
        {"C1 control outside Windows-1252", QStringLiteral("\u0080"), QByteArray("\xC2\x80")},
        {"empty", QString(), QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray written = DocumentText::Encode(c.text);
        // Comparing hex dumps shows the differing bytes in a readable form.
        EXPECT_EQ(written.toHex(' '), c.bytes.toHex(' '));
        EXPECT_EQ(DocumentText::decode(written), c.text);
    }
}
