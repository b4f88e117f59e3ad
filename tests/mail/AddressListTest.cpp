#include <gtest/gtest.h>

#include "Printers.h"
#include "mail/AddressList.h"

namespace {

struct MailboxCase {
    MailAddress mailbox;
    QString text;
};

// The texts are the RFC 5322 forms written out by hand.
const MailboxCase kMailboxes[] = {
    {{"", "bob@example.org"}, "bob@example.org"},
    {{"Bob Stone", "bob@example.org"}, "Bob Stone <bob@example.org>"},
    {{"Roe, Ann", "ann@example.com"}, "\"Roe, Ann\" <ann@example.com>"},
    {{"Ann (Sales)", "ann@example.com"}, "\"Ann (Sales)\" <ann@example.com>"},
    {{"Ann \"Annie\" Roe", "ann@example.com"}, "\"Ann \\\"Annie\\\" Roe\" <ann@example.com>"},
    {{"Jörg Müller", "joerg@example.de"}, "Jörg Müller <joerg@example.de>"},
    {{"Back\\slash", "b@example.org"}, "\"Back\\\\slash\" <b@example.org>"},
};

}  // namespace

TEST(AddressList, mailboxTextQuotesTheNameOnlyWhereNeeded) {
    for (const MailboxCase& c : kMailboxes) {
        EXPECT_EQ(AddressList::mailboxText(c.mailbox), c.text) << c.text.toStdString();
        EXPECT_EQ(AddressList::parseMailbox(c.text), c.mailbox) << c.text.toStdString();
    }
}

TEST(AddressList, recipientsAreJoinedByCommaAndBlankAndReadBack) {
    const QList<MailAddress> recipients = {{"Roe, Ann", "ann@example.com"},
                                           {"", "bob@example.org"},
                                           {"Jörg Müller", "joerg@example.de"}};
    const QString text = AddressList::recipientsText(recipients);
    EXPECT_EQ(text,
              "\"Roe, Ann\" <ann@example.com>, bob@example.org, Jörg Müller <joerg@example.de>");
    EXPECT_EQ(AddressList::parseRecipients(text), recipients);
}

TEST(AddressList, twoBareAddressesAsTheStoreKeepsThem) {
    const QList<MailAddress> two = {{"", "a@example.com"}, {"", "b@example.com"}};
    EXPECT_EQ(AddressList::recipientsText(two), "a@example.com, b@example.com");
    EXPECT_EQ(AddressList::parseRecipients("a@example.com, b@example.com"), two);
}

TEST(AddressList, parserReadsWhatPeopleAndOtherProgramsWrite) {
    const struct {
        QString text;
        QList<MailAddress> expected;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"\"Roe, Ann\" <ann@example.com>,bob@example.org",
         {{"Roe, Ann", "ann@example.com"}, {"", "bob@example.org"}}},
        {"=?utf-8?q?J=C3=B6rg_M=C3=BCller?= <joerg@example.de>",
         {{"Jörg Müller", "joerg@example.de"}}},
        {"Team: a@example.com, \"B, C\" <bc@example.com>;, d@example.com",
         {{"", "a@example.com"}, {"B, C", "bc@example.com"}, {"", "d@example.com"}}},
        {"<ann@example.com>", {{"", "ann@example.com"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AddressList::parseRecipients(c.text), c.expected) << c.text.toStdString();
}

TEST(AddressList, emptyTextGivesAnEmptyMailbox) {
    EXPECT_EQ(AddressList::parseMailbox(QString()), MailAddress{});
    EXPECT_EQ(AddressList::recipientsText({}), QString());
    EXPECT_EQ(AddressList::parseMailbox("Ann <ann@example.com>, bob@example.org"),
              (MailAddress{"Ann", "ann@example.com"}));
}
