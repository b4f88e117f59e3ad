/*
 * Finds, offers back and removes the documents a run left in the temporary and recovery folders.
 * findLeftovers lists the .sw files of both folders and drops those the DocumentFiles journal
 * holds. question words the start-up prompt from their count. Then either reopen turns each file
 * into a modified tab registered as a working file, or discard deletes them. Separately,
 * removeReservedNames clears empty sw*.bmp files from the temporary folder.
 */
#include "app/CrashRecovery.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "annotate/TImageTab.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "util/CommandGuard.h"

namespace {

QFileInfoList documentsIn(const QString& folder) {
    // An empty path would make QDir look in the current directory, so it yields nothing instead.
    if (folder.isEmpty()) {
        return {};
    }
    // QDir::Time sorts newest first; Reversed turns that into oldest first by last write.
    return QDir(folder).entryInfoList({QStringLiteral("*.sw")}, QDir::Files | QDir::NoSymLinks,
                                      QDir::Time | QDir::Reversed);
}

}  // namespace

QStringList CrashRecovery::findLeftovers(const QString& tempFolder, const QString& recoveryFolder,
                                         const DocumentFiles& files) {
    // Entries from the temporary folder come before those from the recovery folder, each group
    // oldest first.
    QStringList found;
    // A reopened recovery copy that the user then saved in place is the user's too.
    for (const QFileInfo& info : documentsIn(tempFolder) + documentsIn(recoveryFolder)) {
        if (!files.journal().contains(info.absoluteFilePath())) {
            found << info.absoluteFilePath();
        }
    }
    return found;
}

int CrashRecovery::removeReservedNames(const QString& tempFolder) {
    if (tempFolder.isEmpty()) {
        return 0;
    }
    int removed = 0;
    const QFileInfoList reserved =
        QDir(tempFolder)
            .entryInfoList({QStringLiteral("sw*.bmp")},
                           QDir::Files | QDir::NoSymLinks | QDir::Hidden);
    // A file that QFile::remove cannot delete stays in place and is not counted.
    for (const QFileInfo& info : reserved) {
        // Only the empty reservations: a file with content is not a name the program reserved.
        if (info.size() == 0 && QFile::remove(info.absoluteFilePath())) {
            ++removed;
        }
    }
    return removed;
}

QString CrashRecovery::question(int count, LastEnd lastEnd) {
    if (lastEnd == LastEnd::Stopped) {
        // Only a count of exactly 1 takes the singular wording.
        const QString kept = count == 1
                                 ? QStringLiteral("1 picture with its callouts")
                                 : QStringLiteral("%1 pictures with their callouts").arg(count);
        return QStringLiteral(
                   "Shotwire was stopped by the system last time and kept %1 that had not been "
                   "saved.\n\nOpen them again? No deletes them.")
            .arg(kept);
    }
    const QString found =
        count == 1 ? QStringLiteral("1 picture with its callouts was found")
                   : QStringLiteral("%1 pictures with their callouts were found").arg(count);
    return QStringLiteral(
               "Shotwire did not end properly last time. %1 that had not been saved.\n\n"
               "Open them again? No deletes them.")
        .arg(found);
}

int CrashRecovery::reopen(const QStringList& documents, DocumentCommands& commands,
                          DocumentFiles& files) {
    int opened = 0;
    for (const QString& path : documents) {
        // RunGuarded keeps one unreadable document from stopping the rest, and opened counts only
        // documents whose whole block ran.
        RunGuarded([&] {
            // addWorking comes after the open, so a document that fails to open is not registered.
            TImageTab& tab = commands.OpenImageDocument(path);
            // Still the program's own: the deletion rule applies as before the crash, and the
            // unsaved work is offered for saving at the next shutdown.
            files.addWorking(path);
            tab.markModified();
            ++opened;
        });
    }
    return opened;
}

void CrashRecovery::discard(const QStringList& documents) {
    for (const QString& path : documents) {
        // A failed removal is ignored; the file is still a .sw outside the journal, so the next
        // start finds it again.
        QFile::remove(path);
    }
}
