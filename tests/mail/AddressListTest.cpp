#include <gtest/gtest.h>

#include "Printers.h"
#include "mail/AddressList.h"

namespace {

struct MailboxCase {
    MailAddress mailbox;
    const char* text;  // UTF-8
};

// The sender and recipient texts the Outbox and Sent rows keep, written out by hand in the
// RFC 5322 mailbox form: a name holding a special such as a comma, a parenthesis or a quote is a
// quoted-string with '"' and '\' escaped by a backslash; other names, non-ASCII ones included,
// stand as they are. Python's email.utils.formataddr writes the ASCII ones the same way.
const MailboxCase kMailboxes[] = {
    {{"", "bob@example.org"}, "bob@example.org"},
    {{"", "ann@example.com"}, "ann@example.com"},
    {{"Bob Stone", "bob@example.org"}, "Bob Stone <bob@example.org>"},
    {{"Ann Roe", "ann@example.com"}, "Ann Roe <ann@example.com>"},
    {{"Roe, Ann", "ann@example.com"}, "\"Roe, Ann\" <ann@example.com>"},
    {{"Ann (Sales)", "ann@example.com"}, "\"Ann (Sales)\" <ann@example.com>"},
    {{"Ann \"Annie\" Roe", "ann@example.com"}, "\"Ann \\\"Annie\\\" Roe\" <ann@example.com>"},
    {{"J. \"Jo\" Doe", "jo@example.com"}, "\"J. \\\"Jo\\\" Doe\" <jo@example.com>"},
    {{"Back\\slash", "b@example.org"}, "\"Back\\\\slash\" <b@example.org>"},
    {{"back\\slash", "b@example.com"}, "\"back\\\\slash\" <b@example.com>"},
    {{"Jörg Müller", "joerg@example.de"}, "Jörg Müller <joerg@example.de>"},
    {{"Zoë Ærø", "zoe@example.com"}, "Zoë Ærø <zoe@example.com>"},
    {{"Müller, Jörg <Büro>", "j@example.com"}, "\"Müller, Jörg <Büro>\" <j@example.com>"},
    // A non-ASCII name with a backslash that ends in "=": an RFC 2047 word would lose the "=".
    {{"Über\\?=", "u@example.org"}, "\"Über\\\\?=\" <u@example.org>"},
};

struct ListCase {
    QList<MailAddress> recipients;
    const char* text;  // UTF-8
};

const ListCase kLists[] = {
    {{}, ""},
    {{{"", "a@example.com"}, {"", "b@example.com"}}, "a@example.com, b@example.com"},
    {{{"Roe, Ann", "ann@example.com"},
      {"", "bob@example.org"},
      {"Jörg Müller", "joerg@example.de"}},
     "\"Roe, Ann\" <ann@example.com>, bob@example.org, Jörg Müller <joerg@example.de>"},
    // A bare word before a list's next mailbox would be read as part of that mailbox's name.
    {{{"", "anna"}, {"g, Bob", "bob@example.com"}}, "<anna>, \"g, Bob\" <bob@example.com>"},
    {{{"", "\"a, b\"@example.org"}, {"", "c@example.org"}},
     "<\"a, b\"@example.org>, c@example.org"},
    {{{"Roe, Ann", "ann@example.com"},
      {"", "bob@example.com"},
      {"O'Neil, \"Pat\"", "pat@example.com"},
      {"Čapek", "k@example.com"}},
     "\"Roe, Ann\" <ann@example.com>, bob@example.com, \"O'Neil, \\\"Pat\\\"\" <pat@example.com>, "
     "Čapek <k@example.com>"},
};

// Texts people and other programs write, with what they hold; getaddresses of Python's
// email.utils reads each of them to the same mailboxes.
const ListCase kForeignTexts[] = {
    {{}, ""},
    {{}, "   "},
    {{{"Roe, Ann", "ann@example.com"}, {"", "bob@example.org"}},
     "\"Roe, Ann\" <ann@example.com>,bob@example.org"},
    {{{"Jörg Müller", "joerg@example.de"}}, "=?utf-8?q?J=C3=B6rg_M=C3=BCller?= <joerg@example.de>"},
    {{{"", "a@example.com"}, {"B, C", "bc@example.com"}, {"", "d@example.com"}},
     "Team: a@example.com, \"B, C\" <bc@example.com>;, d@example.com"},
    {{{"", "ann@example.com"}}, "<ann@example.com>"},
    {{{"Ann", "ann@example.com"}, {"", "bob@example.com"}, {"", "cy@example.com"}},
     "  Ann <ann@example.com> ,bob@example.com,, <cy@example.com>"},
};

}  // namespace

TEST(AddressList, mailboxTextQuotesTheNameOnlyWhereNeededAndReadsBack) {
    for (const MailboxCase& c : kMailboxes) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(AddressList::mailboxText(c.mailbox), text) << c.text;
        EXPECT_EQ(AddressList::parseMailbox(text), c.mailbox) << c.text;
    }
}

TEST(AddressList, recipientsAreJoinedByCommaAndBlankAndReadBack) {
    for (const ListCase& c : kLists) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(AddressList::recipientsText(c.recipients), text) << c.text;
        EXPECT_EQ(AddressList::parseRecipients(text), c.recipients) << c.text;
    }
}

TEST(AddressList, parserReadsWhatPeopleAndOtherProgramsWrite) {
    for (const ListCase& c : kForeignTexts)
        EXPECT_EQ(AddressList::parseRecipients(QString::fromUtf8(c.text)), c.recipients) << c.text;
    // A comma inside a comment does not split, and the comment names the mailbox as it does
    // for getaddresses.
    EXPECT_EQ(AddressList::parseRecipients("a@example.com (Roe, Ann)"),
              (QList<MailAddress>{{"Roe, Ann", "a@example.com"}}));
}

TEST(AddressList, emptyTextGivesAnEmptyMailbox) {
    EXPECT_EQ(AddressList::parseMailbox(QString()), MailAddress{});
    EXPECT_EQ(AddressList::recipientsText({}), QString());
    EXPECT_EQ(AddressList::parseMailbox("Ann <ann@example.com>, bob@example.org"),
              (MailAddress{"Ann", "ann@example.com"}));
}
