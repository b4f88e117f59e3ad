/*
 * String helpers for '/'-separated paths and file names. Each function stands alone, and only
 * FileSizeOf touches the file system.
 */
#include "util/Paths.h"

#include <QFileInfo>

namespace Paths {

QString IncludeBackslash(const QString& path) {
    if (path.isEmpty() || path.endsWith(QLatin1Char('/'))) {
        return path;
    }
    return path + QLatin1Char('/');
}

qint64 FileSizeOf(const QString& path) {
    const QFileInfo info(path);
    // A folder counts as no file, so it also gives -1.
    if (!info.exists() || info.isDir()) {
        return -1;
    }
    return info.size();
}

QString ReplaceExtension(const QString& name, const QString& extension) {
    // Index 0 is deliberately not searched: ".profile" has no extension.
    for (qsizetype i = name.size() - 1; i >= 1; --i) {
        if (name.at(i) == QLatin1Char('.')) {
            // The dot stays: ReplaceExtension("a.b.txt", "png") gives "a.b.png". A name with no
            // dot after its first character comes back unchanged.
            return name.left(i + 1) + extension;
        }
    }
    return name;
}

QString BareFileName(const QString& name) {
    QString bare = name;
    bare.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Backslashes were made '/' just before, so section(-1) keeps what follows the last separator
    // of either kind: "a\b/c.jpg" becomes "c.jpg".
    bare = bare.section(QLatin1Char('/'), -1);
    QString cleaned;
    cleaned.reserve(bare.size());
    for (const QChar c : bare) {
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) {
            cleaned.append(c);
        }
    }
    cleaned = cleaned.trimmed();
    // Trimming runs before this check, so " .. " is refused as well.
    if (cleaned == QLatin1String(".") || cleaned == QLatin1String("..")) {
        return {};
    }
    return cleaned;
}

}  // namespace Paths
