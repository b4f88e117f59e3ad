#include <gtest/gtest.h>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <atomic>

#include "common/ScriptedPrompts.h"
#include "settings/EmailAccountType.h"
#include "settings/KeychainSecretStore.h"
#include "settings/PasswordVault.h"

namespace {

// Holds the secret service's name on the bus and takes every call without ever answering,
// as a hung desktop service does.
class NeverAnswers : public QDBusVirtualObject {
  public:
    std::atomic<int> calls{0};

    bool handleMessage(const QDBusMessage&, const QDBusConnection&) override {
        ++calls;
        return true;
    }
    QString introspect(const QString&) const override { return {}; }
};

// Run by run-with-silent-secrets.sh inside a private session bus.
class SecretStoreSilent : public ::testing::Test {
  protected:
    void SetUp() override {
        const QByteArray bus = qgetenv("SHOTWIRE_TEST_SESSION_BUS");
        if (bus.isEmpty()) {
            GTEST_SKIP() << "no private session bus";
        }
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        connection = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(
            QString::fromLatin1(bus), QStringLiteral("silent-secret-service")));
        ASSERT_TRUE(connection->isConnected());
        ASSERT_TRUE(connection->registerVirtualObject(QStringLiteral("/"), &service,
                                                      QDBusConnection::SubPath));
        ASSERT_TRUE(connection->registerService(QStringLiteral("org.freedesktop.secrets")));
    }

    NeverAnswers service;
    std::unique_ptr<QDBusConnection> connection;
};

}  // namespace

TEST_F(SecretStoreSilent, ExitGivesUpAfterTheBoundAndSaysSoOnce) {
    KeychainSecretStore keychain(QStringLiteral("ShotwireTest"), 500);
    PasswordVault vault(&keychain);
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    EmailAccountType saved;
    saved.SMTPSavePassword = true;
    saved.SMTPPassword = QStringLiteral("pw");

    vault.store(0, saved);
    // Silent means the store gave up with the call still unanswered, at its own bound; had it
    // waited for D-Bus (25 seconds), the call would have ended in an error reply instead.
    EXPECT_TRUE(keychain.silent());
    const int first = service.calls.load();
    EXPECT_GT(first, 0) << "the call reached the silent service";
    vault.store(1, saved);
    vault.store(2, saved);
    EXPECT_EQ(service.calls.load(), first) << "later stores do not wait on the service again";
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(prompts.askedTexts().at(0).contains(QStringLiteral("kept until Shotwire ends")));

    const int seen = service.calls.load();
    QString secret;
    EXPECT_EQ(keychain.read(QStringLiteral("k"), secret), SecretStore::Result::Unavailable);
    EXPECT_EQ(service.calls.load(), seen) << "a silent store is not asked again";
}
