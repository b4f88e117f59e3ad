/*
 * Tests the mail account list model behind the account combo box and its editor. The fixture fills
 * the model with numbered accounts through setAccounts. It then drives it with addAccount,
 * removeAccount, switchTo and the editor calls. ScriptedPrompts holds the answers to confirmation
 * and error questions in advance and records what was asked. The tests check that the editor shows
 * the selected record, that leaving an account first writes the editor back into it, and that
 * having no selection leaves the editor empty and disabled.
 */
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "common/ScriptedPrompts.h"
#include "settings/MailAccounts.h"

namespace {

// Only these three fields differ from a default record, which keeps the equality checks against
// EmailAccountType{} meaningful.
EmailAccountType accountOn(const QString& server, const QString& name = QString(),
                           const QString& email = QString()) {
    EmailAccountType a;
    a.SMTPServer = server;
    a.FromName = name;
    a.FromEmail = email;
    return a;
}

class MailAccountsTest : public ::testing::Test {
  protected:
    // Account i (counted from zero) gets name "Account i+1" and server "smtp<i>.example". For
    // example, startWith(2, 1) gives "Account 1"/"smtp0.example" and "Account 2"/"smtp1.example",
    // with the second one selected.
    void startWith(int count, int selected) {
        QStringList names;
        QList<EmailAccountType> records;
        for (int i = 0; i < count; ++i) {
            names << QStringLiteral("Account %1").arg(i + 1);
            records << accountOn(QStringLiteral("smtp%1.example").arg(i),
                                 QStringLiteral("Name %1").arg(i),
                                 QStringLiteral("n%1@example.org").arg(i));
        }
        accounts.setAccounts(names, records, selected);
    }
    // Edits go through a copy of the editor fields, so the stored record changes only when the
    // model saves the editor back: on a switch, an addition or an OK.
    void editServer(const QString& server) {
        EmailAccountType f = accounts.editorFields();
        f.SMTPServer = server;
        accounts.setEditorFields(f);
    }
    MailAccounts accounts;
    // Answers must be queued before the call that asks; tests then read asked() to see which
    // questions were posed and with which buttons.
    ScriptedPrompts prompts;
};

TEST_F(MailAccountsTest, NoAccountsMeansAnEmptyDisabledEditor) {
    // A selection of 0 on an empty list is not kept; it comes back as -1.
    accounts.setAccounts({}, {}, 0);
    EXPECT_EQ(accounts.selected(), -1);
    EXPECT_EQ(accounts.currentAccountIndex(), -1);
    EXPECT_FALSE(accounts.editorEnabled());
    EXPECT_EQ(accounts.editorFields(), EmailAccountType{});
    EXPECT_EQ(accounts.nameLabel(), QStringLiteral("Name: "));
    EXPECT_EQ(accounts.emailLabel(), QStringLiteral("E-mail: "));
    // With nothing selected, removal fails without asking anything, as the empty asked() list
    // shows.
    EXPECT_FALSE(accounts.removeAccount());
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(MailAccountsTest, StartLoadsTheSelectedAccountIntoTheEditor) {
    startWith(2, 1);
    EXPECT_EQ(accounts.currentAccountIndex(), 1);
    EXPECT_EQ(accounts.editorFields().SMTPServer, QStringLiteral("smtp1.example"));
    EXPECT_EQ(accounts.nameLabel(), QStringLiteral("Name: Name 1"));
    EXPECT_EQ(accounts.emailLabel(), QStringLiteral("E-mail: n1@example.org"));
}

TEST_F(MailAccountsTest, AddingTheFirstAccountNamesItAccount1WithEmptyFields) {
    accounts.setAccounts({}, {}, -1);
    EXPECT_EQ(accounts.addAccount(), 0);
    EXPECT_EQ(accounts.names(), QStringList{QStringLiteral("Account 1")});
    EXPECT_EQ(accounts.selected(), 0);
    EXPECT_EQ(accounts.currentAccountIndex(), 0);
    EXPECT_TRUE(accounts.editorEnabled());
    EXPECT_EQ(accounts.editorFields(), EmailAccountType{});
}

TEST_F(MailAccountsTest, AddingKeepsTheEditsOfTheSelectedAccountAndClearsStaleRecords) {
    startWith(2, 0);
    editServer(QStringLiteral("edited.example"));
    accounts.addAccount();
    EXPECT_EQ(accounts.record(0).SMTPServer, QStringLiteral("edited.example"));
    // The added third record starts empty rather than copying the edited selected one.
    EXPECT_EQ(accounts.record(2), EmailAccountType{});
    EXPECT_EQ(accounts.names().last(), QStringLiteral("Account 3"));
}

// Removing the selected account after the question, answered Yes or No. Accounts are started
// as "Account n" on "smtp<n-1>.example".
struct RemovalCase {
    const char* name;
    int count;
    int selected;
    // Queued before removeAccount: Yes removes, No leaves list, records and selection as they
    // were.
    Prompts::Button answer;
    bool removed;
    QStringList names;    // after the removal
    QStringList servers;  // of the records left, in order
    // After a removal the selection goes to entry 0 while any entry is left, and to -1 when none
    // is.
    int selectedAfter;
    QString editorServer;  // empty: the editor is empty and disabled
};

class AccountRemovalTest : public MailAccountsTest,
                           public ::testing::WithParamInterface<RemovalCase> {};

TEST_P(AccountRemovalTest, AsksAndRemovesTheSelectedAccount) {
    const RemovalCase& c = GetParam();
    startWith(c.count, c.selected);
    prompts.answer(c.answer);
    EXPECT_EQ(accounts.removeAccount(), c.removed);
    // The question names the account by its list name, which startWith makes "Account
    // <selected+1>".
    EXPECT_EQ(
        prompts.askedTexts(),
        QStringList{
            QStringLiteral("Are you sure you want to delete \"Account %1\"?").arg(c.selected + 1)});
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().at(0).message.buttons,
              QList<Prompts::Button>({Prompts::Button::Yes, Prompts::Button::No}));
    EXPECT_EQ(accounts.names(), c.names);
    ASSERT_EQ(accounts.count(), c.servers.size());
    for (int i = 0; i < c.servers.size(); ++i) {
        EXPECT_EQ(accounts.record(i).SMTPServer, c.servers[i]) << "record " << i;
    }
    EXPECT_EQ(accounts.selected(), c.selectedAfter);
    EXPECT_EQ(accounts.currentAccountIndex(), c.selectedAfter);
    // An empty expected server stands for the no-account state, where the editor holds a default
    // record and is disabled.
    if (c.editorServer.isEmpty()) {
        EXPECT_EQ(accounts.selectedName(), QString());
        EXPECT_EQ(accounts.editorFields(), EmailAccountType{});
        EXPECT_FALSE(accounts.editorEnabled());
    } else {
        EXPECT_EQ(accounts.editorFields().SMTPServer, c.editorServer);
        EXPECT_TRUE(accounts.editorEnabled());
    }
}

// In RemovingTheLastEntryMovesNothing, removing index 2 of 3 leaves smtp0 and smtp1 in place, yet
// the selection still goes to 0, not to the neighbour at 1. The case name becomes the test name
// suffix, so it must be a valid test identifier.
INSTANTIATE_TEST_SUITE_P(Cases, AccountRemovalTest,
                         ::testing::Values(RemovalCase{"RemovingTheFirstOfTwoMovesTheSecondUp",
                                                       2,
                                                       0,
                                                       Prompts::Button::Yes,
                                                       true,
                                                       {"Account 2"},
                                                       {"smtp1.example"},
                                                       0,
                                                       "smtp1.example"},
                                           RemovalCase{"RemovingTheLastEntryMovesNothing",
                                                       3,
                                                       2,
                                                       Prompts::Button::Yes,
                                                       true,
                                                       {"Account 1", "Account 2"},
                                                       {"smtp0.example", "smtp1.example"},
                                                       0,
                                                       "smtp0.example"},
                                           RemovalCase{"RemovingTheOnlyAccountEmptiesListAndEditor",
                                                       1,
                                                       0,
                                                       Prompts::Button::Yes,
                                                       true,
                                                       {},
                                                       {},
                                                       -1,
                                                       ""},
                                           RemovalCase{"AnsweringNoRemovesNothing",
                                                       2,
                                                       1,
                                                       Prompts::Button::No,
                                                       false,
                                                       {"Account 1", "Account 2"},
                                                       {"smtp0.example", "smtp1.example"},
                                                       1,
                                                       "smtp1.example"}),
                         [](const auto& info) { return std::string(info.param.name); });

// New names follow the count: after Account 1 is removed one entry is left, so the next one is
// again named "Account 2", a duplicate.
TEST_F(MailAccountsTest, ANameFreedByARemovalRepeats) {
    startWith(2, 0);
    prompts.answer(Prompts::Button::Yes);
    ASSERT_TRUE(accounts.removeAccount());
    accounts.addAccount();
    EXPECT_EQ(accounts.names(),
              QStringList({QStringLiteral("Account 2"), QStringLiteral("Account 2")}));
}

// The list holds at most 100 accounts. The 101st addition returns -1, leaves the count alone and
// shows one error, answered with Ok.
TEST_F(MailAccountsTest, TheHundredFirstAccountIsRefused) {
    startWith(100, 0);
    prompts.answer(Prompts::Button::Ok);
    EXPECT_EQ(accounts.addAccount(), -1);
    EXPECT_EQ(accounts.count(), 100);
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().at(0).message.kind, Prompts::Kind::Error);
}

// switchTo saves the editor into the account being left before it loads the target, so typed edits
// come back when switching back.
TEST_F(MailAccountsTest, SwitchingSavesTheEditorIntoTheCurrentAccountFirst) {
    startWith(2, 1);
    editServer(QStringLiteral("typed.example"));
    accounts.switchTo(0);
    EXPECT_EQ(accounts.record(1).SMTPServer, QStringLiteral("typed.example"));
    EXPECT_EQ(accounts.editorFields().SMTPServer, QStringLiteral("smtp0.example"));
    EXPECT_EQ(accounts.currentAccountIndex(), 0);
    accounts.switchTo(1);
    EXPECT_EQ(accounts.editorFields().SMTPServer, QStringLiteral("typed.example"));
}

TEST_F(MailAccountsTest, SwitchingToNoEntryEmptiesTheEditor) {
    startWith(2, 0);
    // An index past the end is taken as no selection rather than refused.
    accounts.switchTo(5);
    EXPECT_EQ(accounts.selected(), -1);
    EXPECT_EQ(accounts.currentAccountIndex(), -1);
    EXPECT_FALSE(accounts.editorEnabled());
    EXPECT_EQ(accounts.editorFields(), EmailAccountType{});
    EXPECT_EQ(accounts.record(0).SMTPServer, QStringLiteral("smtp0.example"));
}

TEST_F(MailAccountsTest, EditorOkRenamesAndKeepsTheSelection) {
    startWith(2, 1);
    // editorShown must come first: it loads the list name into the editor's name field and starts
    // a rename, which editorClosed ends.
    accounts.editorShown();
    EXPECT_EQ(accounts.editorName(), QStringLiteral("Account 2"));
    accounts.setEditorName(QStringLiteral("Office"));
    editServer(QStringLiteral("office.example"));
    accounts.editorClosed(true);
    EXPECT_EQ(accounts.names().at(1), QStringLiteral("Office"));
    EXPECT_EQ(accounts.selected(), 1);
    EXPECT_EQ(accounts.record(1).SMTPServer, QStringLiteral("office.example"));
    EXPECT_FALSE(accounts.renamingAccount());
}

TEST_F(MailAccountsTest, EditorCancelPutsTheFieldsBackAndKeepsNameAndRecord) {
    startWith(2, 1);
    accounts.editorShown();
    accounts.setEditorName(QStringLiteral("Office"));
    editServer(QStringLiteral("office.example"));
    // false is Cancel: the editor fields go back to the stored record and the list name is not
    // touched.
    accounts.editorClosed(false);
    EXPECT_EQ(accounts.names().at(1), QStringLiteral("Account 2"));
    EXPECT_EQ(accounts.editorFields().SMTPServer, QStringLiteral("smtp1.example"));
    EXPECT_EQ(accounts.record(1).SMTPServer, QStringLiteral("smtp1.example"));
}

TEST_F(MailAccountsTest, FromEntriesFollowTheRecords) {
    accounts.setAccounts({QStringLiteral("a"), QStringLiteral("b")},
                         {accountOn({}, QStringLiteral("Ann"), QStringLiteral("ann@x.org")),
                          accountOn({}, QString(), QStringLiteral("b@x.org"))},
                         0);
    // Each entry is "FromName <FromEmail>"; an empty name still leaves the space before the
    // bracket.
    EXPECT_EQ(accounts.fromEntries(),
              QStringList({QStringLiteral("Ann <ann@x.org>"), QStringLiteral(" <b@x.org>")}));
}

TEST_F(MailAccountsTest, AtStartChoosingEntryZeroKeepsTheSelectedAccountsRecord) {
    startWith(2, 1);
    // Right after setAccounts the editor already holds record 1 unchanged, so the save made on
    // switching writes the same values back.
    accounts.switchTo(0);
    EXPECT_EQ(accounts.record(1).SMTPServer, QStringLiteral("smtp1.example"));
    EXPECT_EQ(accounts.editorFields().SMTPServer, QStringLiteral("smtp0.example"));
}

TEST_F(MailAccountsTest, ListChangesAreAnnounced) {
    startWith(1, 0);
    // The spies are attached after startWith, so only signals from addAccount are counted. At
    // least one of each is required, since more may fire.
    QSignalSpy list(&accounts, &MailAccounts::listChanged);
    QSignalSpy editor(&accounts, &MailAccounts::editorChanged);
    accounts.addAccount();
    EXPECT_GE(list.count(), 1);
    EXPECT_GE(editor.count(), 1);
}

}  // namespace
