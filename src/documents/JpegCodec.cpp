/*
 * Wraps TurboJPEG for encoding and decoding whole pictures in memory. Encode picks the TurboJPEG
 * pixel layout that matches the QImage format, converting to RGB32 only for other formats, and
 * compresses with 4:2:0 chroma. decode checks the header and refuses empty or implausibly large
 * pictures. It then allocates an RGB32 picture and tries JpegStripDecoder's two-thread path,
 * falling back to one TurboJPEG decode that stops on any warning. Handles and output buffers are
 * held by unique_ptr deleters, so each throw after their creation releases them.
 */
#include "documents/JpegCodec.h"

#include <turbojpeg.h>

#include <algorithm>
#include <memory>

#include "documents/DamagedDocumentError.h"
#include "documents/JpegStripDecoder.h"
#include "util/PictureMemory.h"

namespace {

struct HandleCloser {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

// TurboJPEG allocates the compressed buffer itself, so it must be released with tjFree.
struct BufferFree {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

QString LastError(void* handle) {
    return QString::fromLocal8Bit(tjGetErrorStr2(handle));
}

// The layout of the picture's bytes for the encoder, converting only when the pixels cannot
// be handed over as they are.
struct EncoderInput {
    QImage picture;
    int pixelFormat = TJPF_BGRX;
};

// RGB32 holds each pixel as the 32-bit word 0xffRRGGBB. On little-endian machines its bytes lie in
// memory as B, G, R, X, on big-endian ones as X, R, G, B; the alpha of the premultiplied format is
// ignored the same way.
EncoderInput PrepareInput(const QImage& picture) {
    constexpr bool kLittle = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (picture.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return {picture, kLittle ? TJPF_BGRX : TJPF_XRGB};
        case QImage::Format_RGBX8888:
            return {picture, TJPF_RGBX};
        case QImage::Format_RGB888:
            return {picture, TJPF_RGB};
        case QImage::Format_BGR888:
            return {picture, TJPF_BGR};
        default:
            // Any other format, indexed or 16-bit for example, is converted once to RGB32.
            return {picture.convertToFormat(QImage::Format_RGB32), kLittle ? TJPF_BGRX : TJPF_XRGB};
    }
}

}  // namespace

QByteArray JpegCodec::Encode(const QImage& picture, int quality) {
    if (picture.isNull()) {
        throw ShotwireError(QStringLiteral("There is no picture to encode."));
    }
    const EncoderInput input = PrepareInput(picture);
    Handle handle(tjInitCompress());
    if (!handle) {
        throw ShotwireError(QStringLiteral("The JPEG encoder cannot start."));
    }
    // A null buffer and zero size ask tjCompress2 to allocate an output buffer of its own.
    unsigned char* raw = nullptr;
    unsigned long size = 0;
    const int result =
        tjCompress2(handle.get(), input.picture.constBits(), input.picture.width(),
                    static_cast<int>(input.picture.bytesPerLine()), input.picture.height(),
                    input.pixelFormat, &raw, &size, TJSAMP_420, quality, 0);
    // The buffer is owned before the result is checked, so a failed compression still frees it.
    std::unique_ptr<unsigned char, BufferFree> buffer(raw);
    if (result != 0) {
        throw ShotwireError(
            QStringLiteral("JPEG encoding failed: %1").arg(LastError(handle.get())));
    }
    // The bytes are copied into the QByteArray, and the TurboJPEG buffer is freed on return.
    return QByteArray(reinterpret_cast<const char*>(buffer.get()), static_cast<qsizetype>(size));
}

QImage JpegCodec::decode(QByteArrayView jpeg) {
    Handle handle(tjInitDecompress());
    if (!handle) {
        throw ShotwireError(QStringLiteral("The JPEG decoder cannot start."));
    }
    const auto* data = reinterpret_cast<const unsigned char*>(jpeg.data());
    const auto size = static_cast<unsigned long>(jpeg.size());
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colorspace = 0;
    if (jpeg.isEmpty()) {
        throw DamagedDocumentError(QStringLiteral("the document holds no JPEG picture"));
    }
    if (tjDecompressHeader3(handle.get(), data, size, &width, &height, &subsampling, &colorspace) !=
        0) {
        throw DamagedDocumentError(
            QStringLiteral("the picture is not a JPEG: %1").arg(LastError(handle.get())));
    }
    // Both zero is treated as "no picture". One zero alone falls to the size check below as
    // implausible.
    if (width == 0 && height == 0) {
        // A stream of tables only, or of nothing but its start and end markers.
        throw DamagedDocumentError(QStringLiteral("the document holds no JPEG picture"));
    }
    // The product is taken in qint64 so large sides cannot overflow int; 20000 x 6000 =
    // 120,000,000 is refused, 10000 x 10000 passes.
    if (width <= 0 || height <= 0 || qint64{width} * height > kMaxPixels) {
        throw DamagedDocumentError(
            QStringLiteral("the picture's size %1 x %2 is not plausible").arg(width).arg(height));
    }
    QImage picture = PictureMemory::NewPicture(width, height, QImage::Format_RGB32);
    // Lack of memory is not damage, so it throws ShotwireError instead.
    if (picture.isNull()) {
        throw ShotwireError(QStringLiteral("Not enough memory for a picture of %1 x %2 pixels.")
                                .arg(width)
                                .arg(height));
    }
    constexpr int kPixelFormat = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? TJPF_BGRX : TJPF_XRGB;
    // A stream cut short only warns, and the decoder would go on to paint the whole declared
    // size from nothing: a few hundred bytes could cost seconds and hundreds of megabytes.
    // The length of the picture is recorded in the document, so a short stream is damage.
    if (JpegStripDecoder::decode(jpeg, picture)) {
        return picture;
    }
    // Rows are written with the picture's own stride, which may be wider than width * 4.
    const int result = tjDecompress2(handle.get(), data, size, picture.bits(), width,
                                     static_cast<int>(picture.bytesPerLine()), height, kPixelFormat,
                                     TJFLAG_STOPONWARNING);
    if (result != 0) {
        throw DamagedDocumentError(
            QStringLiteral("the picture does not decode: %1").arg(LastError(handle.get())));
    }
    return picture;
}
