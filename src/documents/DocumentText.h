#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The text fields of a document. Readers of the format on Windows know only Windows-1252, so a
// text is written in that code page whenever every character of it has a form there; only a
// text beyond it ("✓") is written as UTF-8. The reader takes valid UTF-8 as UTF-8 and
// anything else as Windows-1252, which reads both kinds back.
class DocumentText {
  public:
    static QByteArray Encode(const QString& text);
    static QString decode(QByteArrayView bytes);
    static bool IsValidUtf8(QByteArrayView bytes);
    static QString DecodeWindows1252(QByteArrayView bytes);
    // Sets ok to false, and gives nothing, when some character has no Windows-1252 byte.
    static QByteArray EncodeWindows1252(const QString& text, bool* ok);
};
