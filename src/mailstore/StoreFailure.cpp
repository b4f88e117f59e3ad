/*
 * Turns engine failures into one sentence for the user about the data folder. It maps the SQLite
 * primary result code to a cause: a lock, a full disk, read-only access, a missing folder or
 * damage. describe logs the engine's code and text beside the chosen sentence. The ShotwireError
 * overload passes a StoreError's QSqlError on, and logs and returns any other error's own message.
 * sentence checks the folder through folderProblem only for the open and permission codes.
 */
#include "mailstore/StoreFailure.h"

#include <QFileInfo>
#include <QSqlError>

#include "mailstore/StoreError.h"
#include "mailstore/StoreLog.h"

namespace {

// SQLite's primary result codes; the extended ones keep the primary one in their low byte.
enum ResultCode {
    kPerm = 3,
    kBusy = 5,
    kLocked = 6,
    kReadOnly = 8,
    kCorrupt = 11,
    kFull = 13,
    kCantOpen = 14,
    kAuth = 23,
    kNotADatabase = 26,
};

int primaryCode(const QSqlError& error) {
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    // Example: 261 masks to 5 and reads as locked. A code that is not a number gives -1 and the
    // general sentence.
    return ok ? (code & 0xff) : -1;
}

QString engineText(const QSqlError& error) {
    const QString text = error.databaseText().trimmed();
    // The driver's text is preferred; the combined text is used when it is empty.
    return text.isEmpty() ? error.text().trimmed() : text;
}

QString readOnly(const QString& folder) {
    return QStringLiteral("The mail database in %1 is read-only.").arg(folder);
}

}  // namespace

QString StoreFailure::describe(const QSqlError& error, const QString& folder) {
    const QString told = sentence(error, folder);
    // The log keeps the engine's code and text, which the sentence for the user leaves out.
    qCWarning(lcStore).noquote() << "SQLite" << error.nativeErrorCode() << engineText(error) << "->"
                                 << told;
    return told;
}

QString StoreFailure::sentence(const QSqlError& error, const QString& folder) {
    switch (primaryCode(error)) {
        case kBusy:
        case kLocked:
            return QStringLiteral("The mail database in %1 is locked by another program.")
                .arg(folder);
        case kFull:
            return QStringLiteral("The disk holding %1 is full.").arg(folder);
        case kReadOnly:
            return readOnly(folder);
        case kCantOpen:
        case kAuth:
        case kPerm: {
            // The engine says the same when the folder itself went away.
            const QString problem = folderProblem(folder);
            // When the folder exists and is a directory, these codes are reported as read-only.
            return problem.isEmpty() ? readOnly(folder) : problem;
        }
        case kCorrupt:
        case kNotADatabase:
            return QStringLiteral("The mail database in %1 is damaged.").arg(folder);
        default:
            // Unlisted codes, and -1, keep the engine's text, so the cause still shows.
            return QStringLiteral("The mail database in %1 failed: %2")
                .arg(folder, engineText(error));
    }
}

QString StoreFailure::describe(const ShotwireError& error, const QString& folder) {
    // dynamic_cast picks the StoreError case at run time, so callers can pass any ShotwireError.
    if (const auto* store = dynamic_cast<const StoreError*>(&error)) {
        return describe(store->sqlError(), folder);
    }
    qCWarning(lcStore).noquote() << error.message();
    return error.message();
}

QString StoreFailure::folderProblem(const QString& folder) {
    if (folder.isEmpty()) {
        // An empty folder means the data location is unknown; this is checked before QFileInfo.
        return QStringLiteral("Unable to locate data files.");
    }
    const QFileInfo info(folder);
    if (!info.exists()) {
        return QStringLiteral("The data folder %1 does not exist.").arg(folder);
    }
    if (!info.isDir()) {
        return QStringLiteral("The data folder %1 is a file, not a folder.").arg(folder);
    }
    // Empty means the folder looks fine, and the caller chooses its own sentence.
    return QString();
}
