/*
 * Wraps the TurboJPEG decompressor. saneSize reads only the header, scaleFor picks one of the
 * library's fixed scaling factors, and decodeScaled uses both to decode straight into a QImage of
 * the scaled size. Each function opens its own handle, and the unique_ptr deleter closes it on
 * every return path. Calls share nothing except the scratch buffer a caller may pass in.
 */
#include "viewer/JpegThumbnail.h"

#include <turbojpeg.h>

#include <memory>

#include "documents/JpegCodec.h"

namespace {

// Lets unique_ptr release a TurboJPEG handle with tjDestroy; unique_ptr never calls the deleter
// for a null handle, so a failed tjInitDecompress needs no special case.
struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// The library takes unsigned bytes; the view's memory is reinterpreted in place.
const unsigned char* Data(QByteArrayView jpeg) {
    return reinterpret_cast<const unsigned char*>(jpeg.data());
}

}  // namespace

std::optional<QSize> JpegThumbnail::saneSize(QByteArrayView jpeg) {
    // 0xFF 0xD8 is the JPEG start-of-image marker; other data is refused before any decoder handle
    // is created.
    if (jpeg.size() < 3 || static_cast<unsigned char>(jpeg[0]) != 0xFF ||
        static_cast<unsigned char>(jpeg[1]) != 0xD8) {
        return std::nullopt;
    }
    Handle handle(tjInitDecompress());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (!handle ||
        tjDecompressHeader3(handle.get(), Data(jpeg), static_cast<unsigned long>(jpeg.size()),
                            &width, &height, &subsampling, &colorspace) != 0) {
        return std::nullopt;
    }
    // The product is taken in 64 bits, so a header claiming, say, 50000 x 50000 (2.5e9 pixels) is
    // compared correctly instead of overflowing int.
    if (width < 1 || height < 1 || qint64{width} * height > JpegCodec::kMaxPixels) {
        return std::nullopt;
    }
    return QSize(width, height);
}

// Starts from 1/1 with bestWidth at the full width and keeps the factor whose scaled width is
// smallest while still at least targetWidth. Example: width 4000 and target 180; a 1/8 factor
// gives 500, which beats 4000. When the picture is narrower than the target, no factor can be both
// at least the target and below the width, so 1/1 stays.
QSize JpegThumbnail::scaleFor(int width, int targetWidth) {
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    QSize best(1, 1);
    int bestWidth = width;
    for (int i = 0; factors && i < count; ++i) {
        // TJSCALED rounds up, so 4001 at 1/8 gives 501, not 500.
        const int scaled = TJSCALED(width, factors[i]);
        if (scaled >= targetWidth && scaled < bestWidth) {
            bestWidth = scaled;
            best = QSize(factors[i].num, factors[i].denom);
        }
    }
    return best;
}

QImage JpegThumbnail::decodeScaled(QByteArrayView jpeg, int targetWidth,
                                   std::vector<uchar>* scratch) {
    const std::optional<QSize> size = saneSize(jpeg);
    if (!size) {
        return {};
    }
    const QSize scale = scaleFor(size->width(), targetWidth);
    const tjscalingfactor factor{scale.width(), scale.height()};
    // Both sides use the factor chosen from the width, so the aspect ratio is kept.
    const int width = TJSCALED(size->width(), factor);
    const int height = TJSCALED(size->height(), factor);
    QImage picture;
    if (scratch) {
        // RGB32 takes 4 bytes per pixel with no padding; 500 x 375 gives a stride of 2000 and
        // 750000 bytes.
        const qsizetype stride = qsizetype{width} * 4;
        scratch->resize(static_cast<std::size_t>(stride * height));
        // The image wraps the scratch memory without owning it, and a later resize of the same
        // vector may move that memory.
        picture = QImage(scratch->data(), width, height, stride, QImage::Format_RGB32);
    } else {
        picture = QImage(width, height, QImage::Format_RGB32);
    }
    Handle handle(tjInitDecompress());
    // A null picture means the pixel memory could not be had, for example for a very large
    // declared size.
    if (picture.isNull() || !handle) {
        return {};
    }
    // RGB32 pixels are 0xffRRGGBB words, so their byte order in memory follows the host; the
    // decoder's pixel format is chosen to match.
    constexpr int kPixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    // A stream cut short would only warn and leave the decoder painting the declared size
    // from nothing; such a picture is damaged and gets no thumbnail.
    if (tjDecompress2(handle.get(), Data(jpeg), static_cast<unsigned long>(jpeg.size()),
                      picture.bits(), width, static_cast<int>(picture.bytesPerLine()), height,
                      kPixelFormat, TJFLAG_STOPONWARNING) != 0) {
        return {};
    }
    return picture;
}
