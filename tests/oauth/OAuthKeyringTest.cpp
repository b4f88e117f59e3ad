/*
 * Signs in through a local OAuth server with its tokens kept in the desktop's secret store. It
 * then checks that the refresh token can be read back from that store and appears in no file under
 * the configuration or temporary folders. SetUp skips the test unless the environment names a
 * private session bus and a secret store answers on it.
 */
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>

#include "OAuthServer.h"
#include "TestBrowser.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokens.h"
#include "settings/KeychainSecretStore.h"
#include "util/TempFolder.h"

namespace {

// Run by run-with-keyring.sh inside a private bus with an unlocked gnome-keyring.
class SecretStoreLiveOAuth : public ::testing::Test {
  protected:
    void SetUp() override {
        const QByteArray bus = qgetenv("SHOTWIRE_TEST_SESSION_BUS");
        if (bus.isEmpty())
            GTEST_SKIP() << "no private session bus with a keyring";
        // The private bus is set before any keychain call, so both the probe and the test use it
        // rather than the user's own session.
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
        QString unused;
        // Only Unavailable skips the test; any other result, including a missing probe entry,
        // shows that the store is reachable.
        if (keychain.read(QStringLiteral("probe"), unused) == SecretStore::Result::Unavailable)
            GTEST_SKIP() << "no secret store answers on the session bus";
    }

    // Files under folder that hold the text.
    static QStringList filesHolding(const QString& folder, const QByteArray& text) {
        QStringList found;
        // Hidden files and files in subfolders are searched too.
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.nextFileInfo());
            // Sockets and pipes of other programs are no files of ours, and would block.
            if (!info.isFile() || info.isSymLink() || info.size() > (64 << 20))
                continue;
            QFile file(info.filePath());
            if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
                found << file.fileName();
        }
        return found;
    }

    // A random service name for each run keeps its entries apart from those of other runs.
    KeychainSecretStore keychain{QStringLiteral("ShotwireTest-") +
                                 QUuid::createUuid().toString(QUuid::WithoutBraces)};
};

}  // namespace

TEST_F(SecretStoreLiveOAuth, theRefreshTokenIsInTheDesktopsStoreAndInNoFileOfOurs) {
    OAuthServer server;
    ASSERT_TRUE(server.started());
    TestBrowser browser;
    OAuthTokens tokens(&keychain);
    OAuthSignIn signIn(tokens);
    QSignalSpy finished(&signIn, &OAuthSignIn::finished);
    signIn.start(server.account());
    ASSERT_TRUE(finished.wait(20000));
    ASSERT_TRUE(finished.first().at(0).toBool()) << finished.first().at(1).toString().toStdString();

    QString refresh;
    ASSERT_EQ(keychain.read(server.account().secretKey(), refresh), SecretStore::Result::Ok);
    EXPECT_EQ(refresh.size(), 32);
    // The keyring's own files are the store's business; the configuration and temporary
    // folders are ours.
    for (const QString& folder :
         {QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
          TempFolder::TempFolderPath()}) {
        // The token is searched for as UTF-8 bytes, in the form a file holding it would contain.
        EXPECT_EQ(filesHolding(folder, refresh.toUtf8()), QStringList()) << folder.toStdString();
    }
    // The entry is removed so the keyring does not keep the token after a passing run.
    keychain.remove(server.account().secretKey());
}
