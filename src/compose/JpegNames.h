#pragma once

#include <QStringList>

// The names of the JPEG files made from image documents. They are what the recipient sees, so
// they follow the documents, and they must differ: two documents called screen01.sw from
// different folders would otherwise overwrite each other in one message.
class JpegNames {
  public:
    // The bare file name of each document with its extension replaced by "jpg" (added when
    // it has none); a later name already taken, in any letter case, becomes "name (2).jpg",
    // "name (3).jpg", ...
    static QStringList UniqueJpegNames(const QStringList& documentPaths);
    static QString jpegName(const QString& documentPath);
};
