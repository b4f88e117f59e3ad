/*
 * Chooses the default folder for saved documents. The choice falls through from an existing folder
 * named by the setting, to the program's folder when it is writable, to a Shotwire folder under
 * the pictures folder. The writability test can be injected, and when none is given
 * FolderIsWritable is used.
 */
#include "documents/SwFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "util/Paths.h"

QString SwFolder::Resolve(const QString& setting, const QString& programFolder,
                          const QString& picturesFolder, const IsWritable& isWritable) {
    if (!setting.isEmpty() && QFileInfo(setting).isDir()) {
        return Paths::IncludeBackslash(setting);
    }
    const bool writable = isWritable ? isWritable(programFolder) : FolderIsWritable(programFolder);
    // Without a pictures folder there is nowhere else to go, so the program folder is returned
    // even when it is not writable.
    if (writable || picturesFolder.isEmpty()) {
        return Paths::IncludeBackslash(programFolder);
    }
    const QString fallback = Paths::IncludeBackslash(picturesFolder) + QStringLiteral("Shotwire");
    // A failed mkpath is not reported here, so the path is returned either way.
    QDir().mkpath(fallback);
    return Paths::IncludeBackslash(fallback);
}

QString SwFolder::Resolve(const QString& setting) {
    QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty()) {
        // Falls back to the home folder when the system reports no pictures folder.
        pictures = QDir::homePath();
    }
    return Resolve(setting, QCoreApplication::applicationDirPath(), pictures);
}

bool SwFolder::FolderIsWritable(const QString& folder) {
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}
