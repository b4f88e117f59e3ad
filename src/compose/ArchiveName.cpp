/*
 * Turns a message subject into the archive's path: the subject is filtered down to ASCII letters,
 * digits and underscores, and an empty result falls back to a temporary "zip" name in the folder.
 */
#include "compose/ArchiveName.h"

#include "documents/TempFileName.h"
#include "util/Paths.h"

QString ArchiveName::SafeArchiveName(const QString& text) {
    QString safe;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Only ASCII ranges count, so accented letters are dropped: "Café 2!" becomes "Caf2".
        const bool letter = (u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z');
        const bool digit = u >= u'0' && u <= u'9';
        if (letter || digit || u == u'_') {
            safe.append(c);
        }
    }
    return safe;
}

QString ArchiveName::archivePath(const QString& folder, const QString& subject) {
    const QString safe = SafeArchiveName(subject);
    if (safe.isEmpty()) {
        return TempFileName::MakeTempFileName(QStringLiteral("zip"), folder);
    }
    return Paths::IncludeBackslash(folder) + safe + QStringLiteral(".zip");
}
