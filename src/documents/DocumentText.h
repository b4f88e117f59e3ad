#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text fields of a document. They are written as UTF-8; documents made on Windows hold
// Windows-1252, so bytes that are not valid UTF-8 are read in that code page instead.
class DocumentText {
  public:
    static QByteArray Encode(const QString& text);
    static QString Decode(QByteArrayView bytes);
    static bool IsValidUtf8(QByteArrayView bytes);
    static QString DecodeWindows1252(QByteArrayView bytes);
};
