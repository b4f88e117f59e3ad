/*
 * Returns the absolute path of the manual from the first folder that holds it as a regular file,
 * trying the current folder before the program folder, else an empty string.
 */
#include "update/HelpFile.h"

#include <QDir>
#include <QFileInfo>

QString HelpFile::locate(const QString& currentFolder, const QString& programFolder) {
    for (const QString& folder : {currentFolder, programFolder}) {
        const QFileInfo candidate(QDir(folder).filePath(fileName()));
        if (!folder.isEmpty() && candidate.isFile()) {
            return candidate.absoluteFilePath();
        }
    }
    return {};
}
