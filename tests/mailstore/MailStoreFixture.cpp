/*
 * Test base that gives each test a data folder with a connected store, a private temporary folder
 * and a folder for composed files. SetUp opens the store and requires it to be usable before any
 * test body runs. Tests can read the database through the sqlite3 command line with cli, rather
 * than through the code under test.
 */
#include "MailStoreFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

void MailStoreFixture::SetUp() {
    store = openStore(dataFolder());
    ASSERT_TRUE(store->isUsable());
}

std::unique_ptr<TSWDM> MailStoreFixture::openStore(const QString& folder) {
    auto dm = std::make_unique<TSWDM>(prompts, dataPath, tempFolder());
    dm->database().connect(folder);
    // If connecting finds no database, one is created. Tables are then opened in either case, so a
    // fresh data folder still yields a usable store.
    if (!dm->database().isConnected()) {
        dm->database().create();
    }
    dm->openTables();
    return dm;
}

QString MailStoreFixture::dbFile() const {
    return QDir(dataFolder()).filePath(QStringLiteral("Shotwire.db"));
}

QString MailStoreFixture::makeFile(const QString& name, const QByteArray& bytes) {
    return m_files.fileInOwnFolder(name, bytes);
}

QString MailStoreFixture::cli(const QString& file, const QString& sql, bool mustSucceed) {
    QProcess process;
    process.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), file, sql});
    EXPECT_TRUE(process.waitForFinished(30000));
    // Standard error goes into the failure message. With mustSucceed false, a nonzero exit passes
    // and only the trimmed standard output is returned.
    EXPECT_TRUE(!mustSucceed || process.exitCode() == 0)
        << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList MailStoreFixture::tempEntries() const {
    QStringList entries;
    QDirIterator it(tempFolder(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << QDir(tempFolder()).relativeFilePath(it.next());
    }
    entries.sort();
    return entries;
}
