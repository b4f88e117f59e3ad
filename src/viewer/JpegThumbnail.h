#pragma once

#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <optional>
#include <vector>

// Decoding a JPEG for the message view: the header is checked before any pixel memory is
// taken, and thumbnails are decoded scaled down inside the decoder instead of at full size.
class JpegThumbnail {
  public:
    // The picture's size when the bytes start a JPEG whose header declares at least 1 x 1 and
    // no more pixels than the document reader accepts; nothing otherwise.
    static std::optional<QSize> saneSize(QByteArrayView jpeg);
    // The picture decoded at the smallest scale the decoder offers that is still at least
    // targetWidth wide (full size for narrower pictures); a null image when the bytes do not
    // decode completely. With scratch the picture lives in that buffer, reused from call to
    // call, and is valid until the next call with it.
    static QImage decodeScaled(QByteArrayView jpeg, int targetWidth,
                               std::vector<uchar>* scratch = nullptr);
    // The decoder's scale for a picture of that width: the factor's numerator and denominator.
    static QSize scaleFor(int width, int targetWidth);
};
