/*
 * Derives JPEG file names from document paths, then makes a list of them unique while ignoring
 * letter case, numbering the repeats.
 */
#include "compose/JpegNames.h"

#include <QSet>

#include "util/Paths.h"

QString JpegNames::jpegName(const QString& documentPath) {
    QString bare = Paths::BareFileName(documentPath);
    if (bare.isEmpty()) {
        bare = QStringLiteral("image");
    }
    // A dot in the first place starts a hidden name, not an extension.
    const bool hasExtension = bare.lastIndexOf(QLatin1Char('.')) >= 1;
    // With no dot past the first place, ".jpg" is appended: "notes" becomes "notes.jpg" and
    // ".profile" becomes ".profile.jpg".
    return hasExtension ? Paths::ReplaceExtension(bare, QStringLiteral("jpg"))
                        : bare + QStringLiteral(".jpg");
}

QStringList JpegNames::UniqueJpegNames(const QStringList& documentPaths) {
    QStringList names;
    QSet<QString> taken;
    for (const QString& path : documentPaths) {
        const QString name = jpegName(path);
        QString unique = name;
        // The stem is the name without its last four characters, the ".jpg".
        const QString stem = name.left(name.size() - 4);
        // Documents "a.sw", "A.sw" and "a.sw" give "a.jpg", "A (2).jpg" and "a (3).jpg", because
        // lower-cased names are compared.
        for (int n = 2; taken.contains(unique.toLower()); ++n) {
            unique = stem + QStringLiteral(" (%1).jpg").arg(n);
        }
        taken.insert(unique.toLower());
        names.append(unique);
    }
    return names;
}
