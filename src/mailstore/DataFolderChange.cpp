/*
 * Carries out a data folder change on TSWDM. It connects to the new folder and keeps it when the
 * tables open. Otherwise it checks that the folder exists, may start an empty database, and checks
 * whether the old database still reads. It then asks the user and copies the old database over.
 * Each path, including those that throw through cannotOpen, ends in writeDataPath, so the setting
 * names the folder the database is connected to. copyDatabase writes the copy to a side file with
 * VACUUM INTO, brings the delivered ledger along, and then replaces the target file.
 */
#include "mailstore/DataFolderChange.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "mailstore/DataPathSetting.h"
#include "mailstore/DeliveredLedger.h"
#include "mailstore/FileReplace.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/StoreFailure.h"
#include "mailstore/TSWDM.h"
#include "util/Paths.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

const QString kCannotOpen = QStringLiteral("Unable to open some data files.");
const QString kChangeFailed = QStringLiteral("Data folder change failed!");

QString cannotCopy(const QString& folder, const QString& reason) {
    return QStringLiteral("Cannot copy the mail database to %1.\r%2").arg(folder, reason);
}

}  // namespace

DataFolderChange::DataFolderChange(TSWDM& dm) : m_dm(dm) {}

void DataFolderChange::changeDataFolder(const QString& newFolder) {
    MailDatabase& db = m_dm.database();
    const QString oldFolder = db.folder();
    db.connect(newFolder);
    // A folder whose tables already open is taken as it is, with nothing copied.
    if (m_dm.openTables()) {
        writeDataPath();
        return;
    }
    db.closeTables();
    // A folder that does not exist is refused, and the old folder is reconnected and written back.
    if (!QFileInfo(Paths::IncludeBackslash(newFolder)).isDir()) {
        m_dm.prompts().error(kChangeFailed + QStringLiteral("\rThe data folder ") + newFolder +
                             QStringLiteral(" not exists!"));
        returnTo(oldFolder);
        return;
    }
    // With no database in use there is nothing to copy; an empty folder then starts afresh.
    if (oldFolder.isEmpty() && startFresh(newFolder)) {
        writeDataPath();
        return;
    }
    // The old database is opened only to learn whether it still reads; if not, the error is shown
    // and cannotOpen throws with the setting left on the old folder.
    db.connect(oldFolder);
    const bool oldOpens = m_dm.openTables();
    db.closeTables();
    if (!oldOpens) {
        m_dm.prompts().error(m_dm.unavailableText());
        cannotOpen();
    }
    // Any answer but Yes, Cancel included, puts the old folder back.
    if (!askToCopy()) {
        m_dm.prompts().error(kChangeFailed);
        returnTo(oldFolder);
        return;
    }
    if (!copyTo(newFolder)) {
        returnTo(oldFolder);
        return;
    }
    // After a successful copy the new folder is tried again; if it still fails, cannotOpen throws
    // with the setting on the new folder.
    db.connect(newFolder);
    if (!m_dm.openTables()) {
        cannotOpen();
    }
    writeDataPath();
}

void DataFolderChange::returnTo(const QString& folder) {
    m_dm.database().connect(folder);
    m_dm.openTables();
    writeDataPath();
}

bool DataFolderChange::askToCopy() {
    return m_dm.prompts().message(
               {Prompts::Kind::Warning,
                QString(),
                kCannotOpen +
                    QStringLiteral("\r\rDo you want to copy the existing database in the new data "
                                   "folder?\r\rWarning: the existing files in the new data folder "
                                   "will be overwritten."),
                {Prompts::Button::Yes, Prompts::Button::No, Prompts::Button::Cancel},
                Prompts::Button::Yes}) == Prompts::Button::Yes;
}

bool DataFolderChange::copyTo(const QString& folder) {
    try {
        copyDatabase(m_dm, folder);
        return true;
    } catch (const ShotwireError& e) {
        m_dm.prompts().error(kChangeFailed + QLatin1Char('\r') + e.message());
        return false;
    }
}

bool DataFolderChange::startFresh(const QString& folder) {
    MailDatabase& db = m_dm.database();
    // An existing database file, even one that does not open, is never overwritten here; false
    // leads on to the copy offer.
    if (QFileInfo::exists(MailDatabase::filePath(folder))) {
        return false;
    }
    db.connect(folder);
    // The new file is created before its tables are opened.
    return db.create() && m_dm.openTables();
}

void DataFolderChange::cannotOpen() {
    writeDataPath();
    throw ShotwireError(m_dm.unavailableText());
}

void DataFolderChange::writeDataPath() {
    m_dm.dataPathSetting().writeDataPath(m_dm.database().folder());
}

void DataFolderChange::copyDeliveredLedger(const QString& fromFolder, const QString& toFolder,
                                           const QString& freshCopy) {
    // Delivered messages whose move failed must not look queued in the copy.
    const QString from = QDir(fromFolder).filePath(DeliveredLedger::fileName());
    const QString to = QDir(toFolder).filePath(DeliveredLedger::fileName());
    // The target's ledger is removed first, so a source without one never leaves a stale ledger in
    // the new folder.
    QFile::remove(to);
    if (QFile::exists(from) && !QFile::copy(from, to)) {
        // The side file goes too, so a failed ledger copy leaves no part of the database behind.
        QFile::remove(freshCopy);
        throw ShotwireError(
            cannotCopy(toFolder, QStringLiteral("Cannot copy %1 to %2.").arg(from, to)));
    }
}

void DataFolderChange::copyDatabase(TSWDM& dm, const QString& toFolder) {
    MailDatabase& db = dm.database();
    const QString target = MailDatabase::filePath(toFolder);
    const QString fresh = target + QStringLiteral(".copy");
    // A side file left by an earlier attempt is removed, because VACUUM INTO fails on a target
    // that already holds data.
    QFile::remove(fresh);
    try {
        // VACUUM INTO writes a consistent copy through the engine, whatever is being written.
        SqlStatement(db.handle(), QStringLiteral("VACUUM INTO :file"))
            .bind(QStringLiteral(":file"), fresh)
            .exec();
    } catch (const ShotwireError& e) {
        QFile::remove(fresh);  // what a full disk let through
        throw ShotwireError(cannotCopy(toFolder, StoreFailure::describe(e, toFolder)));
    }
    // The ledger is copied before the replace, so if it fails the target database file is still
    // untouched.
    copyDeliveredLedger(db.folder(), toFolder, fresh);
    // A journal of the file being replaced must not be played into the copy.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile::remove(target + QLatin1String(suffix));
    }
    QString reason;
    // The replace happens only once the copy is complete, and reason receives the cause when it
    // fails.
    if (!replaceFile(fresh, target, &reason)) {
        QFile::remove(fresh);
        throw ShotwireError(
            cannotCopy(toFolder, QStringLiteral("Cannot replace %1: %2.").arg(target, reason)));
    }
}
