/*
 * Converts between the attachments field's ";"-terminated text and its list of paths, and formats
 * the list view's captions and size texts; existingFiles narrows the paths to those that are
 * regular files on disk.
 */
#include "compose/AttachmentList.h"

#include <QFileInfo>

#include "util/Paths.h"

QStringList AttachmentList::paths(const QString& fieldText) {
    // SkipEmptyParts drops the empty part after the trailing ";" that fieldText writes, as well as
    // any doubled ";".
    return fieldText.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QString AttachmentList::fieldText(const QStringList& paths) {
    QString text;
    for (const QString& path : paths) {
        text += path + QLatin1Char(';');
    }
    return text;
}

QString AttachmentList::sizeText(qint64 size) {
    // Integer division truncates: 2047 bytes shows as "1KB".
    if (size >= 1024) {
        return QString::number(size / 1024) + QStringLiteral("KB");
    }
    return QString::number(size) + QStringLiteral(" bytes");
}

QString AttachmentList::itemCaption(const QString& path) {
    // A negative result from FileSizeOf is clamped to 0 before it is formatted.
    const qint64 size = std::max<qint64>(Paths::FileSizeOf(path), 0);
    return QFileInfo(path).fileName() + QStringLiteral(" (") + sizeText(size) + QLatin1Char(')');
}

QStringList AttachmentList::existingFiles(const QString& fieldText) {
    QStringList files;
    for (const QString& path : paths(fieldText)) {
        // isFile is false for directories and for missing paths, so both are left out.
        if (QFileInfo(path).isFile()) {
            files.append(path);
        }
    }
    return files;
}
