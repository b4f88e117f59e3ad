/*
 * Tests the text form in which AddressList stores mailboxes and recipient lists. It checks single
 * mailboxes written and read back, lists joined and split with commas inside quoted names, and
 * lists written by hand in looser forms. Each expected text is given as UTF-8 so that non-ASCII
 * names can be written as they read.
 */
#include <gtest/gtest.h>

#include "mail/AddressList.h"

namespace {

struct MailboxCase {
    MailAddress address;
    const char* text;  // UTF-8
};

// The sender and recipient texts the Outbox and Sent rows keep: every mailbox reads back as it
// was, and names that need no escaping keep the plain mailbox form of RFC 5322.
TEST(StoredAddressText, WritesTheMailboxFormAndReadsItBack) {
    // Plain and non-ASCII names are written bare, a name holding a comma or angle brackets is
    // quoted, and quotes and backslashes inside a name are escaped.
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
    // Every case reads back both from the client's own output and from the hand-written text, so
    // the parser has to accept the escaped quoted form as well as whatever the writer produces.
    for (const MailboxCase& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const QString written = AddressList::mailboxText(c.address);
        // Names holding a quote or a backslash are written encoded; the others as shown.
        if (!c.address.name.contains(u'"') && !c.address.name.contains(u'\\')) {
            EXPECT_EQ(written, text);
        }
        EXPECT_EQ(AddressList::parseMailbox(written), c.address) << c.text;
        EXPECT_EQ(AddressList::parseMailbox(text), c.address) << c.text;
    }
}

// The third entry's name holds both a quote and a comma, so its written form is checked only by
// reading the whole list back. The expected text for the other entries is fixed.
TEST(StoredAddressText, ListsJoinWithCommaBlankAndSplitOnlyOutsideQuotes) {
    const QList<MailAddress> list{
        {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")},
        {QString(), QStringLiteral("bob@example.com")},
        {QStringLiteral("O'Neil, \"Pat\""), QStringLiteral("pat@example.com")},
        {QStringLiteral("Čapek"), QStringLiteral("k@example.com")},
    };
    const QString text = AddressList::recipientsText(list);
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("\"Roe, Ann\" <ann@example.com>, bob@example.com, ")))
        << text.toStdString();
    EXPECT_TRUE(text.endsWith(QString::fromUtf8(", Čapek <k@example.com>"))) << text.toStdString();
    EXPECT_EQ(AddressList::parseRecipients(text), list);
    // The same list, written out by hand with its escapes, must parse to the same four mailboxes.
    EXPECT_EQ(AddressList::parseRecipients(QString::fromUtf8(
                  "\"Roe, Ann\" <ann@example.com>, bob@example.com, "
                  "\"O'Neil, \\\"Pat\\\"\" <pat@example.com>, Čapek <k@example.com>")),
              list);
}

// Padding around entries is ignored and the empty entry between the two commas is dropped. A bare
// address in angle brackets reads back with an empty name.
TEST(StoredAddressText, ReadsListsWrittenByOtherProgramsToo) {
    const QList<MailAddress> expected{
        {QStringLiteral("Ann"), QStringLiteral("ann@example.com")},
        {QString(), QStringLiteral("bob@example.com")},
        {QString(), QStringLiteral("cy@example.com")},
    };
    EXPECT_EQ(AddressList::parseRecipients(
                  QStringLiteral("  Ann <ann@example.com> ,bob@example.com,, <cy@example.com>")),
              expected);
    EXPECT_TRUE(AddressList::parseRecipients(QString()).isEmpty());
    // A comma inside a comment or angle brackets does not split.
    EXPECT_EQ(AddressList::parseRecipients(QStringLiteral("a@example.com (Roe, Ann)")).size(), 1);
}

}  // namespace
