#include <gtest/gtest.h>

#include "documents/DocumentText.h"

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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DocumentText::Decode(c.bytes), c.expected);
    }
}

TEST(DocumentText, EncodesAsUtf8) {
    EXPECT_EQ(DocumentText::Encode(QStringLiteral("\u00e9\r\r\n")), QByteArray("\xC3\xA9\r\r\n"));
}
