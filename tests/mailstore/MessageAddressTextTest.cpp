/*
 * Checks that MessageAddressText writes an address in mailbox form and parses that text back to
 * the same name and address, both singly and as comma-separated lists. It also checks that loosely
 * written lists from other mail programs parse.
 */
#include <gtest/gtest.h>

#include "mailstore/MessageAddressText.h"

namespace {

// An address and its expected text. The text is decoded from UTF-8, so non-ASCII names can be
// written directly as literals.
struct MailboxCase {
    MailAddress address;
    const char* text;  // UTF-8
};

// The texts are the mailbox form of RFC 5322 as mail programs write it.
TEST(MessageAddressText, WritesTheMailboxFormAndReadsItBack) {
    // A name holding a comma, quote, backslash or angle bracket is quoted, with a backslash before
    // each quote or backslash inside. A name of plain or accented letters stays bare, and an
    // address without a name is written alone.
    const MailboxCase cases[] = {
        {{QString(), QStringLiteral("ann@example.com")}, "ann@example.com"},
        {{QStringLiteral("Ann Roe"), QStringLiteral("ann@example.com")},
         "Ann Roe <ann@example.com>"},
        {{QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")},
         "\"Roe, Ann\" <ann@example.com>"},
        {{QStringLiteral("J. \"Jo\" Doe"), QStringLiteral("jo@example.com")},
         "\"J. \\\"Jo\\\" Doe\" <jo@example.com>"},
        {{QStringLiteral("back\\slash"), QStringLiteral("b@example.com")},
         "\"back\\\\slash\" <b@example.com>"},
        {{QStringLiteral("Zoë Ærø"), QStringLiteral("zoe@example.com")},
         "Zoë Ærø <zoe@example.com>"},
        {{QStringLiteral("Müller, Jörg <Büro>"), QStringLiteral("j@example.com")},
         "\"Müller, Jörg <Büro>\" <j@example.com>"},
    };
    for (const MailboxCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(MessageAddressText::mailbox(c.address), text);
        // Parsing the written text must give back the same address, so writing and reading undo
        // each other for every case.
        EXPECT_EQ(MessageAddressText::parseMailbox(text), c.address) << c.text;
    }
}

TEST(MessageAddressText, ListsJoinWithCommaBlankAndSplitOnlyOutsideQuotes) {
    const QList<MailAddress> list{
        {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")},
        {QString(), QStringLiteral("bob@example.com")},
        {QStringLiteral("O'Neil, \"Pat\""), QStringLiteral("pat@example.com")},
        {QStringLiteral("Čapek"), QStringLiteral("k@example.com")},
    };
    // Entries are joined by a comma and a blank. Commas inside quoted names must not split the
    // list when it is read back.
    const QString text = MessageAddressText::list(list);
    EXPECT_EQ(text, QString::fromUtf8("\"Roe, Ann\" <ann@example.com>, bob@example.com, "
                                      "\"O'Neil, \\\"Pat\\\"\" <pat@example.com>, "
                                      "Čapek <k@example.com>"));
    EXPECT_EQ(MessageAddressText::parseList(text), list);
}

TEST(MessageAddressText, ReadsListsWrittenByOtherProgramsToo) {
    const QList<MailAddress> expected{
        {QStringLiteral("Ann"), QStringLiteral("ann@example.com")},
        {QString(), QStringLiteral("bob@example.com")},
        {QString(), QStringLiteral("cy@example.com")},
    };
    // Blanks around entries and an empty entry between two commas are skipped. A bare address in
    // angle brackets gets an empty name.
    EXPECT_EQ(MessageAddressText::parseList(
                  QStringLiteral("  Ann <ann@example.com> ,bob@example.com,, <cy@example.com>")),
              expected);
    EXPECT_TRUE(MessageAddressText::parseList(QString()).isEmpty());
    // A comma inside a comment or angle brackets does not split.
    EXPECT_EQ(MessageAddressText::parseList(QStringLiteral("a@example.com (Roe, Ann)")).size(), 1);
}

}  // namespace
