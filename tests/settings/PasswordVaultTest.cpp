#include <gtest/gtest.h>

#include "ExitSettings.h"
#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "common/ScriptedPrompts.h"
#include "settings/PasswordVault.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {

// The stored forms below are the described scrambler's output for key 1, worked out once in
// Python from the UTF-8 bytes.
const QString kStoredPassword = QStringLiteral("E0F41D8F6122DBBE67");  // pässword
const QString kStoredOldPw = QStringLiteral("FF5BDDD16222");           // old-pw

TEST(PasswordVault, OldScrambledTextDecodes) {
    EXPECT_EQ(PasswordVault::encodeStoredPassword(QStringLiteral("pässword")), kStoredPassword);
    EXPECT_EQ(PasswordVault::decodeStoredPassword(kStoredPassword), QStringLiteral("pässword"));
    EXPECT_EQ(PasswordVault::decodeStoredPassword(kStoredOldPw), QStringLiteral("old-pw"));
    EXPECT_EQ(PasswordVault::decodeStoredPassword(QStringLiteral("ZZ12")), QString());
    EXPECT_EQ(PasswordVault::decodeStoredPassword(QString()), QString());
}

// An account of the old program, whose password sits scrambled in the settings file, read at
// start and written back at the end.
struct MigrationCase {
    const char* name;
    bool savePassword;
    bool storeAvailable;
    bool secretKept;        // the secret store holds the password after the end
    QString passwordAfter;  // what the next start reads
    std::size_t notices;    // messages about the missing secret store
};

class PasswordMigration : public SettingsFixture,
                          public ::testing::WithParamInterface<MigrationCase> {
  protected:
    void oldAccount(bool savePassword) {
        put(QStringLiteral("AccountCount"), 1);
        put(QStringLiteral("EmailAccount_0"), QStringLiteral("Old"));
        put(QStringLiteral("SMTPSavePassword_0"), savePassword ? 1 : 0);
        put(QStringLiteral("SMTPPassword_0"), kStoredOldPw);
        restart();
    }
    FakeSecretStore secrets;
};

TEST_P(PasswordMigration, TheFileKeepsNoPasswordAfterTheEnd) {
    const MigrationCase& c = GetParam();
    secrets.available = c.storeAvailable;
    oldAccount(c.savePassword);
    if (!c.storeAvailable) {
        // A second account that wants its password kept must not bring a second notice.
        put(QStringLiteral("AccountCount"), 2);
        put(QStringLiteral("EmailAccount_1"), QStringLiteral("Second"));
        put(QStringLiteral("SMTPSavePassword_1"), 1);
        restart();
    }
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    PasswordVault vault(&secrets);
    const DialogSettings d = SettingsReader::readDialog(store(), vault);
    EXPECT_EQ(d.accounts.at(0).SMTPPassword, QStringLiteral("old-pw")) << "read whatever the flag";
    ASSERT_EQ(prompts.asked().size(), c.notices);
    if (c.notices > 0) {
        EXPECT_TRUE(prompts.askedTexts().at(0).contains(QStringLiteral("asked for it again")));
        vault.savePasswordWanted();
        EXPECT_EQ(prompts.asked().size(), c.notices) << "told once";
    }

    ExitSettings v;
    v.accountNames = d.accountNames;
    v.accounts = d.accounts;
    ASSERT_TRUE(writeAtExit(store(), v, vault, d.storedAccountCount));
    EXPECT_FALSE(iniText().contains(kStoredOldPw));
    if (c.savePassword) {
        EXPECT_EQ(store().readString(QStringLiteral("SMTPPassword_0")).value_or(QString()),
                  QString());
    } else {
        EXPECT_EQ(store().readString(QStringLiteral("SMTPPassword_0")), QString())
            << "the empty text is written";
    }
    EXPECT_EQ(secrets.secrets.contains(PasswordVault::keyFor(0)), c.secretKept);
    if (c.secretKept) {
        EXPECT_EQ(secrets.secrets.value(PasswordVault::keyFor(0)), QStringLiteral("old-pw"));
    }
    restart();
    if (!c.storeAvailable) {
        prompts.answer(Prompts::Button::Ok);  // the next run is told again
    }
    PasswordVault again(&secrets);
    EXPECT_EQ(SettingsReader::readDialog(store(), again).accounts.at(0).SMTPPassword,
              c.passwordAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PasswordMigration,
    ::testing::Values(MigrationCase{"AStoredPasswordMovesIntoTheSecretStoreAndLeavesTheFile", true,
                                    true, true, QStringLiteral("old-pw"), 0},
                      MigrationCase{"AnAccountThatDoesNotSaveItsPasswordLosesItAtTheEnd", false,
                                    true, false, QString(), 0},
                      MigrationCase{
                          "WithoutASecretStoreThePasswordLastsThisRunAndTheUserIsToldOnce", true,
                          false, false, QString(), 1}),
    [](const auto& info) { return std::string(info.param.name); });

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
