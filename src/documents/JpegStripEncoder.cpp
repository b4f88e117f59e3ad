/*
 * Encodes one picture as a single baseline JPEG by cutting it into horizontal strips, compressing
 * each strip with its own libjpeg compressor on its own thread, and splicing the results. Each
 * Strip owns a compressor and an output buffer that survives between calls. Encode splits the
 * rows, runs the strips and checks for failures. join then builds m_pieces: the first strip's
 * headers and scan, and for each later strip a restart marker plus that strip's scan data. The
 * pieces point into the strip buffers, so they last only until the next Encode.
 */
#include "documents/JpegStripEncoder.h"

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <QThread>

#include "documents/JpegErrorExit.h"
#include "util/ShotwireError.h"

namespace {

// Maps a Qt pixel format to a libjpeg-turbo extended colour space that reads the pixels in place;
// JCS_UNKNOWN tells Encode to convert the picture first.
J_COLOR_SPACE ColorSpaceOf(QImage::Format format) {
    constexpr bool kLittle = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (format) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_ARGB32:
            // These formats are 32-bit 0xAARRGGBB words, so the bytes in memory are B,G,R,A on
            // little-endian machines and A,R,G,B on big-endian ones; the alpha byte is ignored as
            // padding.
            return kLittle ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
            return JCS_EXT_RGBX;
        case QImage::Format_RGB888:
            return JCS_EXT_RGB;
        case QImage::Format_BGR888:
            return JCS_EXT_BGR;
        default:
            return JCS_UNKNOWN;
    }
}

// Two big-endian bytes.
int Word(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

// The offset just past the scan header of a stream the encoder wrote: its segments are
// well formed, so they are walked by their lengths.
qsizetype ScanDataStart(const unsigned char* bytes, qsizetype size) {
    // Segments after the SOI are FF, a marker byte, then a big-endian length that counts itself
    // but not the FF and marker bytes.
    qsizetype pos = 2;  // SOI
    while (pos + 4 <= size) {
        const int marker = bytes[pos + 1];
        const int length = Word(bytes + pos + 2);
        pos += 2 + length;
        // The SOS length covers only its header, so pos now sits on the first byte of
        // entropy-coded data.
        if (marker == 0xDA) {
            return pos;
        }
    }
    throw ShotwireError(QStringLiteral("JPEG encoding failed: no scan in a strip"));
}

// Patches the frame's height in a stream the encoder wrote.
void SetFrameHeight(unsigned char* bytes, qsizetype size, int height) {
    qsizetype pos = 2;
    while (pos + 9 <= size) {
        const int marker = bytes[pos + 1];
        // SOF0 or SOF1 holds FF, marker, two length bytes and one precision byte before the
        // height, so the height is at pos+5 and pos+6.
        if (marker == 0xC0 || marker == 0xC1) {
            bytes[pos + 5] = static_cast<unsigned char>(height >> 8);
            bytes[pos + 6] = static_cast<unsigned char>(height & 0xFF);
            return;
        }
        pos += 2 + Word(bytes + pos + 2);
    }
    throw ShotwireError(QStringLiteral("JPEG encoding failed: no frame in a strip"));
}

}  // namespace

// One strip's encoder and its kept output buffer.
struct JpegStripEncoder::Strip {
    jpeg_compress_struct info{};
    JpegErrorExit error{};
    unsigned char* buffer = nullptr;
    // The size of buffer in bytes; size below is the length of the last JPEG written into it.
    unsigned long capacity = 0;
    unsigned long size = 0;
    bool failed = false;
    // What the encoder writes to; members, not locals, so the long jump cannot lose them.
    unsigned char* out = nullptr;
    unsigned long outSize = 0;

    // Replacing error_exit makes a libjpeg error long-jump back into encode instead of ending the
    // process.
    Strip() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = JpegErrorExit::onError;
        jpeg_create_compress(&info);
    }
    ~Strip() {
        jpeg_destroy_compress(&info);
        std::free(buffer);
    }

    // Room for a strip of these dimensions: its JPEG is rarely a byte a pixel.
    void reserveFor(int width, int rows) {
        // For example, 1920 pixels by 256 rows reserves 491520 + 65536 = 557056 bytes.
        reserve(static_cast<unsigned long>(width) * static_cast<unsigned long>(rows) + 65536);
    }

    void reserve(unsigned long bytes) {
        if (capacity >= bytes) {
            return;
        }
        // The old contents are never needed, so the buffer is freed rather than reallocated. If
        // malloc fails, capacity becomes 0 and jpeg_mem_dest makes a buffer of its own.
        std::free(buffer);
        buffer = static_cast<unsigned char*>(std::malloc(bytes));
        capacity = buffer ? bytes : 0;
    }

    // Rows [top, top + rows) of the picture as a JPEG of their own. No C++ object lives in
    // this frame, so the error's long jump leaves nothing behind.
    void encode(const uchar* pixels, qsizetype stride, int width, int rows, J_COLOR_SPACE space,
                int quality) {
        failed = false;
        out = buffer;
        outSize = capacity;
        // setjmp returns nonzero when JpegErrorExit jumps back. The compressor is then reset for
        // reuse, a buffer that libjpeg grew is freed, and the failure is left in failed for Encode
        // to report.
        if (setjmp(error.jump)) {
            jpeg_abort_compress(&info);
            if (out != buffer) {
                std::free(out);
            }
            failed = true;
            return;
        }
        jpeg_mem_dest(&info, &out, &outSize);
        info.image_width = static_cast<JDIMENSION>(width);
        info.image_height = static_cast<JDIMENSION>(rows);
        // The padded formats carry four bytes a pixel. Packed RGB and BGR carry three.
        info.input_components = 4;
        info.in_color_space = space;
        if (space == JCS_EXT_RGB || space == JCS_EXT_BGR) {
            info.input_components = 3;
        }
        jpeg_set_defaults(&info);
        jpeg_set_quality(&info, quality, TRUE);
        info.dct_method = JDCT_IFAST;
        // A restart interval of one MCU row. Under 4:2:0 that is 16 picture rows, so a 128-row
        // strip holds eight intervals and ends exactly on an interval boundary.
        info.restart_in_rows = 1;
        jpeg_start_compress(&info, TRUE);
        while (info.next_scanline < info.image_height) {
            // Rows are addressed by stride rather than width times components, so padded scanlines
            // are read correctly.
            JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info.next_scanline);
            jpeg_write_scanlines(&info, &row, 1);
        }
        jpeg_finish_compress(&info);
        if (out != buffer) {
            // The encoder outgrew the kept buffer and made a larger one: keep that instead.
            std::free(buffer);
            buffer = out;
            capacity = outSize;
        }
        size = outSize;
    }
};

// Zero or a negative count means one strip per core, capped at eight. On a 12-core machine that
// gives 8 strips, on a 2-core machine 2.
JpegStripEncoder::JpegStripEncoder(int strips) {
    if (strips <= 0) {
        strips = QThread::idealThreadCount();
    }
    strips = std::max(1, std::min(strips, 8));
    for (int i = 0; i < strips; ++i) {
        m_strips.push_back(std::make_unique<Strip>());
    }
    // The eight restart markers FFD0 to FFD7, stored so that join can point its pieces at them.
    for (int i = 0; i < 8; ++i) {
        m_markers[i][0] = 0xFF;
        m_markers[i][1] = static_cast<unsigned char>(0xD0 + i);
    }
}

JpegStripEncoder::~JpegStripEncoder() = default;

const std::vector<QByteArrayView>& JpegStripEncoder::Encode(const QImage& source, int quality) {
    if (source.isNull()) {
        throw ShotwireError(QStringLiteral("There is no picture to encode."));
    }
    QImage converted;
    J_COLOR_SPACE space = ColorSpaceOf(source.format());
    if (space == JCS_UNKNOWN) {
        // Any other format is converted to RGB32, which always maps to a known colour space.
        // converted keeps the copy alive for the whole call.
        converted = source.convertToFormat(QImage::Format_RGB32);
        space = ColorSpaceOf(converted.format());
    }
    const QImage& picture = converted.isNull() ? source : converted;
    const int width = picture.width();
    const int height = picture.height();
    const Split parts = split(height);
    const int strips = parts.strips;
    const uchar* pixels = picture.constBits();
    const qsizetype stride = picture.bytesPerLine();

    std::vector<std::thread> helpers;
    int top = 0;
    // Every strip but the last runs on a helper thread, and the last runs on the calling thread,
    // so a single-strip picture starts no thread. Each thread touches only its own Strip and reads
    // disjoint rows.
    for (int i = 0; i < strips; ++i) {
        const int bottom = parts.bottom(i);
        const int rows = bottom - top;
        Strip& strip = *m_strips[static_cast<std::size_t>(i)];
        strip.reserveFor(width, rows);
        const uchar* first = pixels + stride * top;
        if (i + 1 == strips) {
            strip.encode(first, stride, width, rows, space, quality);
        } else {
            helpers.emplace_back([&strip, first, stride, width, rows, space, quality] {
                strip.encode(first, stride, width, rows, space, quality);
            });
        }
        top = bottom;
    }
    // All helpers are joined before any result is read. This also means no thread outlives the
    // call when a failure is thrown below.
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (int i = 0; i < strips; ++i) {
        const Strip& strip = *m_strips[static_cast<std::size_t>(i)];
        if (strip.failed) {
            throw ShotwireError(QStringLiteral("JPEG encoding failed: %1")
                                    .arg(QString::fromLocal8Bit(strip.error.message)));
        }
    }
    // join can still throw if a strip's stream lacks a frame or scan header.
    join(strips, height);
    return m_pieces;
}

// Example: height 1080 with 4 strips available gives bands = (1080 + 127) / 128 = 9, so 4 strips
// are used. Height 200 gives 2 bands, so at most 2 strips.
JpegStripEncoder::Split JpegStripEncoder::split(int height) const {
    // Whole strips of kStripRows; the last one takes what is left.
    const int bands = (height + kStripRows - 1) / kStripRows;
    const int strips = std::max(1, std::min<int>(static_cast<int>(m_strips.size()), bands));
    return {strips, bands, height};
}

int JpegStripEncoder::Split::bottom(int strip) const {
    // Bands are shared out evenly and only the last strip ends at the picture height. For 9 bands
    // in 4 strips the bottoms are 256, 512, 768 and 1080, giving 256, 256, 256 and 312 rows.
    return strip + 1 == strips ? height : (bands * (strip + 1) / strips) * kStripRows;
}

void JpegStripEncoder::prepare(QSize size) {
    if (size.isEmpty()) {
        return;
    }
    const Split parts = split(size.height());
    int top = 0;
    for (int i = 0; i < parts.strips; ++i) {
        const int bottom = parts.bottom(i);
        Strip& strip = *m_strips[static_cast<std::size_t>(i)];
        strip.reserveFor(size.width(), bottom - top);
        // A fresh allocation is only address space: each page would fault on the encoder's
        // first write into it, in the middle of a grab.
        if (strip.buffer) {
            // Writing zeros commits every page now, so the first real encode does not fault them
            // in.
            std::memset(strip.buffer, 0, strip.capacity);
        }
        top = bottom;
    }
    // A picture of strips × 128 rows splits into the same number of strips, so every compressor
    // prepared above runs once.
    QImage small(64, parts.strips * kStripRows, QImage::Format_RGB32);
    small.fill(Qt::gray);
    Encode(small, 75);
}

void JpegStripEncoder::join(int strips, int height) {
    m_pieces.clear();
    Strip& first = *m_strips[0];
    const auto* base = reinterpret_cast<const char*>(first.buffer);
    // A single strip is already a complete JPEG and needs no patching.
    if (strips == 1) {
        m_pieces.emplace_back(base, static_cast<qsizetype>(first.size));
        return;
    }
    // The first strip's headers serve the joined stream. Its frame height must become the whole
    // picture's height. Every strip shares the width, quality and standard tables, so the later
    // strips' headers are dropped.
    SetFrameHeight(first.buffer, static_cast<qsizetype>(first.size), height);
    // Everything but the first strip's end marker.
    m_pieces.emplace_back(base, static_cast<qsizetype>(first.size) - 2);
    int rowsBefore = 0;
    for (int i = 1; i < strips; ++i) {
        const Strip& strip = *m_strips[static_cast<std::size_t>(i)];
        rowsBefore +=
            static_cast<int>(m_strips[static_cast<std::size_t>(i - 1)]->info.image_height);
        // The restart that ends the previous strip's last row of blocks.
        const int blockRows = rowsBefore / (kStripRows / 8);
        const auto* marker = reinterpret_cast<const char*>(m_markers[(blockRows - 1) % 8]);
        m_pieces.emplace_back(marker, 2);
        const qsizetype start = ScanDataStart(strip.buffer, static_cast<qsizetype>(strip.size));
        // Only the last strip keeps its EOI, which ends the joined stream.
        const qsizetype end = static_cast<qsizetype>(strip.size) - (i + 1 == strips ? 0 : 2);
        m_pieces.emplace_back(reinterpret_cast<const char*>(strip.buffer) + start, end - start);
    }
}

qsizetype JpegStripEncoder::size() const {
    qsizetype total = 0;
    for (QByteArrayView piece : m_pieces) {
        total += piece.size();
    }
    return total;
}

QByteArray JpegStripEncoder::encodeToBytes(const QImage& picture, int quality) {
    const std::vector<QByteArrayView>& pieces = Encode(picture, quality);
    QByteArray bytes;
    // Reserving the total of the pieces first means the appends below never reallocate.
    bytes.reserve(size());
    for (QByteArrayView piece : pieces) {
        bytes.append(piece.data(), piece.size());
    }
    return bytes;
}
