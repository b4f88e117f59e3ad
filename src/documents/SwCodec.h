#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

#include "documents/CommentRecord.h"

// The bytes of a .sw document: J (32-bit little-endian), J bytes of JPEG, N, then N comment
// records (tip x, tip y, text x, text y, pen width, text length + bytes, font name length +
// bytes, font size, font colour, line colour, background colour). No header, no padding.
class SwCodec {
  public:
    struct Content {
        QByteArrayView Jpeg;  // points into the parsed bytes
        std::vector<CommentRecord> Comments;
    };

    // Size of a record without its two strings.
    static constexpr qsizetype kRecordFixedSize = 44;

    static QByteArray Encode(QByteArrayView jpeg, const std::vector<CommentRecord>& comments);
    // The parts around the JPEG, for writing a document whose JPEG lies in pieces elsewhere:
    // the length field that precedes it, and the count and records that follow it.
    static QByteArray LengthField(qsizetype jpegSize);
    static QByteArray Records(const std::vector<CommentRecord>& comments);
    // Checks every length against the data before taking anything from it; throws
    // DamagedDocumentError when they do not fit. Bytes after the last record are ignored.
    static Content Parse(QByteArrayView bytes);
};
