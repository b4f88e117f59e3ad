#include <gtest/gtest.h>

#include "ExitSettings.h"
#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "common/ScriptedPrompts.h"
#include "settings/PasswordVault.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {

TEST(PasswordVault, OldScrambledTextDecodes) {
    const QString stored = PasswordVault::encodeStoredPassword(QStringLiteral("pässword"));
    EXPECT_NE(stored, QStringLiteral("pässword"));
    EXPECT_EQ(PasswordVault::decodeStoredPassword(stored), QStringLiteral("pässword"));
    EXPECT_EQ(PasswordVault::decodeStoredPassword(QStringLiteral("ZZ12")), QString());
    EXPECT_EQ(PasswordVault::decodeStoredPassword(QString()), QString());
}

class PasswordMigration : public SettingsFixture {
  protected:
    void oldAccount(bool savePassword) {
        put(QStringLiteral("AccountCount"), 1);
        put(QStringLiteral("EmailAccount_0"), QStringLiteral("Old"));
        put(QStringLiteral("SMTPSavePassword_0"), savePassword ? 1 : 0);
        put(QStringLiteral("SMTPPassword_0"),
            PasswordVault::encodeStoredPassword(QStringLiteral("old-pw")));
        restart();
    }
    FakeSecretStore secrets;
};

TEST_F(PasswordMigration, AStoredPasswordMovesIntoTheSecretStoreAndLeavesTheFile) {
    oldAccount(true);
    PasswordVault vault(&secrets);
    const DialogSettings d = SettingsReader::readDialog(store(), vault);
    EXPECT_EQ(d.accounts.at(0).SMTPPassword, QStringLiteral("old-pw"));
    EXPECT_EQ(secrets.secrets.value(PasswordVault::keyFor(0)), QStringLiteral("old-pw"));

    ExitSettings v;
    v.accountNames = d.accountNames;
    v.accounts = d.accounts;
    ASSERT_TRUE(writeAtExit(store(), v, vault, d.storedAccountCount));
    EXPECT_FALSE(iniText().contains(PasswordVault::encodeStoredPassword(QStringLiteral("old-pw"))));
    PasswordVault again(&secrets);
    EXPECT_EQ(SettingsReader::readDialog(store(), again).accounts.at(0).SMTPPassword,
              QStringLiteral("old-pw"));
}

TEST_F(PasswordMigration, AnAccountThatDoesNotSaveItsPasswordLosesItAtTheEnd) {
    oldAccount(false);
    PasswordVault vault(&secrets);
    DialogSettings d = SettingsReader::readDialog(store(), vault);
    EXPECT_EQ(d.accounts.at(0).SMTPPassword, QStringLiteral("old-pw"));  // read whatever the flag
    ExitSettings v;
    v.accountNames = d.accountNames;
    v.accounts = d.accounts;
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    EXPECT_FALSE(secrets.secrets.contains(PasswordVault::keyFor(0)));
    restart();
    EXPECT_EQ(store().readString(QStringLiteral("SMTPPassword_0")), QString());
    PasswordVault again(&secrets);
    EXPECT_TRUE(SettingsReader::readDialog(store(), again).accounts.at(0).SMTPPassword.isEmpty());
}

TEST_F(PasswordMigration, WithoutASecretStoreThePasswordLastsThisRunAndTheUserIsToldOnce) {
    secrets.available = false;
    oldAccount(true);
    put(QStringLiteral("AccountCount"), 2);
    put(QStringLiteral("EmailAccount_1"), QStringLiteral("Second"));
    put(QStringLiteral("SMTPSavePassword_1"), 1);
    restart();
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    PasswordVault vault(&secrets);
    const DialogSettings d = SettingsReader::readDialog(store(), vault);
    EXPECT_EQ(d.accounts.at(0).SMTPPassword, QStringLiteral("old-pw"));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(prompts.askedTexts().at(0).contains(QStringLiteral("asked for it again")));
    vault.savePasswordWanted();  // no second notice
    EXPECT_EQ(prompts.asked().size(), 1u);

    ExitSettings v;
    v.accountNames = d.accountNames;
    v.accounts = d.accounts;
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    EXPECT_FALSE(iniText().contains(PasswordVault::encodeStoredPassword(QStringLiteral("old-pw"))));
}

TEST(PasswordVault, AskingToSaveWithoutAStoreProbesItOnce) {
    FakeSecretStore secrets;
    secrets.available = false;
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    PasswordVault vault(&secrets);
    vault.savePasswordWanted();
    vault.savePasswordWanted();
    EXPECT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(secrets.calls, 1);
    EXPECT_FALSE(vault.available());

    PasswordVault none(nullptr);
    prompts.answer(Prompts::Button::Ok);
    none.savePasswordWanted();
    EXPECT_EQ(prompts.asked().size(), 2u);
}

TEST(PasswordVault, AStoreThatWorksIsNeverMentioned) {
    FakeSecretStore secrets;
    PasswordVault vault(&secrets);
    vault.savePasswordWanted();
    EmailAccountType a;
    a.SMTPSavePassword = true;
    a.SMTPPassword = QStringLiteral("pw");
    EXPECT_EQ(vault.store(4, a), QString());
    EXPECT_EQ(vault.load(4, QString(), true), QStringLiteral("pw"));
    EXPECT_EQ(vault.load(4, QString(), false), QString());
}

// At exit the store is asked only about passwords there are to keep or to take back.
TEST(PasswordVault, ExitAsksTheStoreOnlyWhenThereIsAPasswordToKeep) {
    FakeSecretStore secrets;
    PasswordVault vault(&secrets);
    EmailAccountType none;
    EmailAccountType unsaved;
    unsaved.SMTPPassword = QStringLiteral("typed");
    vault.store(0, none);
    vault.store(1, unsaved);
    vault.forget(2, 5);
    EXPECT_EQ(secrets.calls, 0);

    EmailAccountType saved = unsaved;
    saved.SMTPSavePassword = true;
    vault.store(0, saved);
    EXPECT_EQ(secrets.calls, 1);
    EXPECT_EQ(secrets.secrets.value(PasswordVault::keyFor(0)), QStringLiteral("typed"));
    // Once held, switching saving off takes the secret back out.
    vault.store(0, unsaved);
    EXPECT_EQ(secrets.calls, 2);
    EXPECT_FALSE(secrets.secrets.contains(PasswordVault::keyFor(0)));
}

// A store that stops answering at exit: the first write gives up, no later one is tried, and
// the user hears once that the password lasted this run only.
TEST(PasswordVault, AStoreLostAtExitIsToldOnceAndNotAskedAgain) {
    FakeSecretStore secrets;
    ScriptedPrompts prompts;
    PasswordVault vault(&secrets);
    secrets.available = false;
    prompts.answer(Prompts::Button::Ok);
    EmailAccountType saved;
    saved.SMTPSavePassword = true;
    saved.SMTPPassword = QStringLiteral("pw");
    vault.store(0, saved);
    vault.store(1, saved);
    vault.forget(2, 4);
    EXPECT_EQ(secrets.calls, 1);
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(prompts.askedTexts().at(0).contains(QStringLiteral("kept until Shotwire ends")));
}

}  // namespace
