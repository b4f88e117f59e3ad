/*
 * Makes a per-user folder named after the real user id and checks it with lstat before accepting
 * it, then records it in s_path. TempFolderPath prepares the default location on first use when
 * prepare was never called.
 */
#include "util/TempFolder.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>

QString TempFolder::s_path;

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

}  // namespace

bool TempFolder::prepare(const QString& base, QString* error) {
    const QString root = base.isEmpty() ? QDir::tempPath() : base;
    const QString folder = QDir::cleanPath(root) + QStringLiteral("/shotwire-%1").arg(getuid());
    const QByteArray native = QFile::encodeName(folder);
    auto fail = [&](const QString& why) {
        if (error) {
            *error = QStringLiteral("The temporary folder %1 cannot be used: %2").arg(folder, why);
        }
        return false;
    };

    // EEXIST is accepted because the folder may remain from an earlier run; the checks below
    // decide whether it can be used.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        return fail(systemError());
    }
    struct stat info {};
    // lstat, not stat, so a symbolic link at this name is seen as a link rather than followed.
    if (::lstat(native.constData(), &info) != 0) {
        return fail(systemError());
    }
    if (S_ISLNK(info.st_mode)) {
        return fail(QStringLiteral("it is a symbolic link"));
    }
    if (!S_ISDIR(info.st_mode)) {
        return fail(QStringLiteral("it is not a folder"));
    }
    if (info.st_uid != getuid()) {
        return fail(QStringLiteral("it belongs to another user"));
    }
    // A folder that is owned by this user but has other permission bits is set back to 0700.
    if ((info.st_mode & 0777) != 0700 && ::chmod(native.constData(), 0700) != 0) {
        return fail(systemError());
    }
    if (::access(native.constData(), W_OK | X_OK) != 0) {
        return fail(systemError());
    }
    s_path = folder + QLatin1Char('/');
    return true;
}

QString TempFolder::TempFolderPath() {
    // After a failed prepare, s_path stays empty, so each later call tries again.
    if (s_path.isEmpty()) {
        QString ignored;
        prepare(QString(), &ignored);
    }
    return s_path;
}
