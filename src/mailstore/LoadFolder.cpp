/*
 * Creates the per-load temporary folders, picks clash-free file names inside them, and removes
 * them once they are empty. Every folder is named with kPrefix, and removeIfEmpty goes by that
 * prefix, so a folder without it is never removed here.
 */
#include "mailstore/LoadFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "util/Paths.h"
#include "util/ShotwireError.h"

QString LoadFolder::make(const QString& base) {
    QTemporaryDir dir(QDir(base).filePath(QLatin1String(kPrefix) + QStringLiteral("XXXXXX")));
    if (!dir.isValid()) {
        throw ShotwireError(QStringLiteral("Cannot make a temporary folder in %1: %2")
                                .arg(base, dir.errorString()));
    }
    // Without this, the QTemporaryDir destructor would delete the folder as make returns.
    dir.setAutoRemove(false);
    return dir.path();
}

void LoadFolder::removeIfEmpty(const QString& folder) {
    const QFileInfo info(folder);
    // Besides the prefix, the path must be a real directory and not a symlink.
    if (info.fileName().startsWith(QLatin1String(kPrefix)) && info.isDir() && !info.isSymLink()) {
        QDir().rmdir(folder);  // fails, as wanted, while anything is left in it
    }
}

QString LoadFolder::fileFor(const QString& folder, const QString& storedName) {
    QString bare = Paths::BareFileName(storedName);
    if (bare.isEmpty()) {
        bare = QStringLiteral("attachment");
    }
    const QDir dir(folder);
    QString candidate = dir.filePath(bare);
    const QFileInfo info(bare);
    // For example, "photo.tar.gz" gets suffix ".tar.gz" and stem "photo", so a clash gives "photo
    // (2).tar.gz". A name like ".profile" gets no suffix, so a clash gives ".profile (2)".
    const QString suffix = info.completeSuffix().isEmpty() || bare.startsWith(QLatin1Char('.'))
                               ? QString()
                               : QLatin1Char('.') + info.completeSuffix();
    const QString stem = bare.left(bare.size() - suffix.size());
    // Numbering starts at 2 and rises until no file of that name exists.
    for (int n = 2; QFileInfo::exists(candidate); ++n) {
        candidate = dir.filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
    }
    return candidate;
}
