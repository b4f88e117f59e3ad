#include "documents/TempFileName.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include "util/Paths.h"
#include "util/ShotwireError.h"
#include "util/TempFolder.h"

namespace {

QString RandomHex() {
    return QString::number(QRandomGenerator::global()->generate(), 16)
        .toUpper()
        .rightJustified(8, u'0');
}

}  // namespace

QString TempFileName::MakeTempFileName(const QString& extension, const QString& folder,
                                       const UniquePart& uniquePart) {
    QString suffix = extension;
    if (!suffix.isEmpty() && !suffix.startsWith(u'.')) {
        suffix.prepend(u'.');
    }
    const QString dir =
        Paths::IncludeBackslash(folder.isEmpty() ? TempFolder::TempFolderPath() : folder);
    QString lastError;
    // The name is created directly with its final extension and only if it does not exist,
    // so no placeholder file is ever left behind and nobody else's file is taken over.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
        const QString path =
            dir + QStringLiteral("sw") + (uniquePart ? uniquePart() : RandomHex()) + suffix;
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            return path;
        }
        lastError = file.errorString();
        if (!QFile::exists(path)) {
            break;  // not a taken name: the folder itself refuses
        }
    }
    throw ShotwireError(QStringLiteral("Cannot create a temporary file in \"%1\": %2")
                            .arg(QDir::toNativeSeparators(dir), lastError));
}
