/*
 * Tests the keychain-backed secret store against a real session bus. One test runs only where the
 * bus address is disabled and expects Unavailable. The fixture tests run only when an environment
 * variable names a private bus and a probe read gets an answer. Those live tests round-trip a
 * secret. They also show that a saved account password written at exit lands in the secret store,
 * stays out of the settings file and is read back by a fresh vault.
 */
#include <gtest/gtest.h>
#include <QUuid>

#include "ExitSettings.h"
#include "FakeSecretStore.h"
#include "SettingsFixture.h"
#include "settings/KeychainSecretStore.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsWriter.h"

namespace {

// The default test environment has no session bus: the store is simply not there.
TEST(SecretStoreAbsent, ReportsUnavailableWithoutASessionBus) {
    // Only the "disabled:" address proves there is no bus; any other value might reach one, so the
    // test skips rather than fail.
    if (qgetenv("DBUS_SESSION_BUS_ADDRESS") != "disabled:") {
        GTEST_SKIP() << "a session bus may be reachable here";
    }
    KeychainSecretStore store(QStringLiteral("ShotwireTest"));
    QString secret = QStringLiteral("left over");
    EXPECT_EQ(store.read(QStringLiteral("k"), secret), SecretStore::Result::Unavailable);
    // A failed read must still clear the output, so a caller never keeps a stale secret.
    EXPECT_TRUE(secret.isEmpty());
    EXPECT_EQ(store.write(QStringLiteral("k"), QStringLiteral("v")),
              SecretStore::Result::Unavailable);
}

// Run by run-with-keyring.sh inside a private bus with an unlocked gnome-keyring.
class SecretStoreLive : public SettingsFixture {
  protected:
    void SetUp() override {
        const QByteArray bus = qgetenv("SHOTWIRE_TEST_SESSION_BUS");
        if (bus.isEmpty()) {
            GTEST_SKIP() << "no private session bus with a keyring";
        }
        // The bus address is switched before the probe, so the probe read below asks the private
        // bus and not whatever the environment named.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QString unused;
        if (keychain.read(QStringLiteral("probe"), unused) == SecretStore::Result::Unavailable) {
            GTEST_SKIP() << "no secret store answers on the session bus";
        }
    }
    // A fresh UUID in the service name keeps each run's secrets apart from other runs and from the
    // program's own entries.
    KeychainSecretStore keychain{QStringLiteral("ShotwireTest-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

TEST_F(SecretStoreLive, WritesReadsAndRemovesASecret) {
    QString secret;
    EXPECT_EQ(keychain.read(QStringLiteral("SMTPPassword_0"), secret),
              SecretStore::Result::NotFound);
    ASSERT_EQ(keychain.write(QStringLiteral("SMTPPassword_0"), QStringLiteral("pa55 wörd")),
              SecretStore::Result::Ok);
    ASSERT_EQ(keychain.read(QStringLiteral("SMTPPassword_0"), secret), SecretStore::Result::Ok);
    EXPECT_EQ(secret, QStringLiteral("pa55 wörd"));
    EXPECT_EQ(keychain.remove(QStringLiteral("SMTPPassword_0")), SecretStore::Result::Ok);
    EXPECT_EQ(keychain.read(QStringLiteral("SMTPPassword_0"), secret),
              SecretStore::Result::NotFound);
}

TEST_F(SecretStoreLive, SavedPasswordsSurviveARestartOutsideTheSettingsFile) {
    ExitSettings v;
    v.accountNames = {QStringLiteral("Home")};
    EmailAccountType a;
    a.SMTPServer = QStringLiteral("smtp.example");
    a.SMTPAuthenticate = true;
    a.SMTPSavePassword = true;
    a.SMTPPassword = QStringLiteral("never-in-the-file");
    v.accounts = {a};
    v.accountSelected = 0;
    PasswordVault vault(&keychain);
    ASSERT_TRUE(writeAtExit(store(), v, vault));
    EXPECT_FALSE(iniText().contains(QStringLiteral("never-in-the-file")));

    PasswordVault again(&keychain);
    const DialogSettings d = SettingsReader::readDialog(store(), again);
    EXPECT_EQ(d.accounts.value(0).SMTPPassword, QStringLiteral("never-in-the-file"));
    // The keyring outlives the test, so the secret is removed by hand.
    keychain.remove(PasswordVault::keyFor(0));
}

}  // namespace
