#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>

// JPEG in memory through libjpeg-turbo: baseline colour JPEG with 4:2:0 chroma, the encoder's
// defaults, at a quality of 1 to 100.
class JpegCodec {
  public:
    // Pictures larger than this are refused when decoding: a few header bytes could otherwise
    // ask for gigabytes.
    static constexpr qint64 kMaxPixels = 100'000'000;

    // The quality is the setting's, already within its range. Throws ShotwireError when the
    // encoder fails.
    static QByteArray Encode(const QImage& picture, int quality);
    // An RGB32 picture; throws DamagedDocumentError when the data is not a readable JPEG.
    static QImage decode(QByteArrayView jpeg);
};
