#pragma once

#include <QString>
#include <QStringList>

// The "&Attachments:" field's text: full paths, each followed by ";".
class AttachmentList {
  public:
    // Every non-empty part of the text split at ";".
    static QStringList paths(const QString& fieldText);
    static QString fieldText(const QStringList& paths);
    // "1023 bytes", "1KB": whole kilobytes from 1024 bytes on.
    static QString sizeText(qint64 size);
    // The list view's caption: file name, " (", size text, ")"; a missing file counts 0 bytes.
    static QString itemCaption(const QString& path);
    // The parts of the text that name existing files, which a message attaches.
    static QStringList existingFiles(const QString& fieldText);
};
