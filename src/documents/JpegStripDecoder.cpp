#include "documents/JpegStripDecoder.h"

#include <jpeglib.h>
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <thread>
#include <vector>

#include <QByteArray>
#include <QThread>

#include "documents/DamagedDocumentError.h"
#include "documents/JpegErrorExit.h"

namespace {

// A warning (data cut short, a marker out of place) is damage too: the decoder would go on
// painting the rest of the picture from nothing.
void OnMessage(j_common_ptr info, int level) {
    if (level < 0) {
        JpegErrorExit::onError(info);
    }
}

int Word(const unsigned char* p) {
    return (p[0] << 8) | p[1];
}

// Where the parts of a single-scan baseline stream lie, and its block layout.
struct Layout {
    qsizetype frameHeightAt = -1;  // the frame's height field
    qsizetype scanStart = -1;      // just past the scan's header
    int width = 0;
    int height = 0;
    int mcuWidth = 8;
    int mcuHeight = 8;
    int components = 0;
    int restartInterval = 0;
};

bool ReadFrame(const unsigned char* segment, int length, qsizetype at, Layout& layout) {
    if (length < 6) {
        return false;
    }
    layout.frameHeightAt = at;
    layout.height = Word(segment + 1);
    layout.width = Word(segment + 3);
    layout.components = segment[5];
    if (length < 6 + 3 * layout.components) {
        return false;
    }
    int maxH = 1;
    int maxV = 1;
    for (int i = 0; i < layout.components; ++i) {
        maxH = std::max(maxH, segment[6 + 3 * i + 1] >> 4);
        maxV = std::max(maxV, segment[6 + 3 * i + 1] & 15);
    }
    layout.mcuWidth = 8 * maxH;
    layout.mcuHeight = 8 * maxV;
    return true;
}

// Walks the segments up to the scan; nothing when the stream is not one baseline scan with a
// restart marker after every row of blocks.
std::optional<Layout> ReadLayout(const unsigned char* p, qsizetype size) {
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8) {
        return std::nullopt;
    }
    Layout layout;
    qsizetype pos = 2;
    while (pos + 4 <= size && layout.scanStart < 0) {
        if (p[pos] != 0xFF) {
            return std::nullopt;
        }
        const int marker = p[pos + 1];
        const int length = Word(p + pos + 2);
        if (length < 2 || pos + 2 + length > size) {
            return std::nullopt;
        }
        const unsigned char* segment = p + pos + 4;
        if (marker == 0xC0 || marker == 0xC1) {
            if (!ReadFrame(segment, length - 2, pos + 5, layout)) {
                return std::nullopt;
            }
        } else if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xCC) {
            return std::nullopt;  // progressive, lossless or arithmetic
        } else if (marker == 0xDD && length >= 4) {
            layout.restartInterval = Word(segment);
        } else if (marker == 0xDA) {
            if (length < 3 || segment[0] != layout.components) {
                return std::nullopt;
            }
            layout.scanStart = pos + 2 + length;
        }
        pos += 2 + length;
    }
    const int mcusPerRow =
        layout.width > 0 ? (layout.width + layout.mcuWidth - 1) / layout.mcuWidth : 0;
    // Colour pictures only, as the encoder writes them; anything else is left to TurboJPEG.
    if (layout.scanStart < 0 || layout.frameHeightAt < 0 || layout.components != 3 ||
        mcusPerRow == 0 || layout.restartInterval != mcusPerRow) {
        return std::nullopt;
    }
    return layout;
}

// The offset just past the restart marker `index` (counted from 0) in the scan's data, or -1.
qsizetype PastRestart(const unsigned char* p, qsizetype size, qsizetype from, int index) {
    qsizetype pos = from;
    int seen = 0;
    while (pos < size) {
        const void* found = std::memchr(p + pos, 0xFF, static_cast<size_t>(size - pos));
        if (found == nullptr) {
            return -1;
        }
        pos = static_cast<const unsigned char*>(found) - p;
        if (pos + 1 >= size) {
            return -1;
        }
        const int next = p[pos + 1];
        if (next == 0x00) {
            pos += 2;
        } else if (next == 0xFF) {
            pos += 1;
        } else if (next >= 0xD0 && next <= 0xD7) {
            if (seen == index) {
                return pos + 2;
            }
            ++seen;
            pos += 2;
        } else {
            return -1;
        }
    }
    return -1;
}

// One decoder over part of the picture: rows [skip, skip + rows) of its stream go to `out`,
// those before into a scratch row. No C++ object lives in its frame: the long jump of an
// error leaves nothing behind.
struct Part {
    const unsigned char* data = nullptr;
    unsigned long size = 0;
    int skip = 0;
    int rows = 0;
    uchar* out = nullptr;
    qsizetype stride = 0;
    unsigned char* scratch = nullptr;
    bool failed = false;
    JpegErrorExit error{};
    jpeg_decompress_struct info{};

    void decode() {
        info.err = jpeg_std_error(&error.manager);
        error.manager.error_exit = JpegErrorExit::onError;
        error.manager.emit_message = OnMessage;
        jpeg_create_decompress(&info);
        if (setjmp(error.jump)) {
            failed = true;
            jpeg_destroy_decompress(&info);
            return;
        }
        jpeg_mem_src(&info, data, size);
        jpeg_read_header(&info, TRUE);
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        jpeg_start_decompress(&info);
        while (static_cast<int>(info.output_scanline) < skip + rows) {
            const int line = static_cast<int>(info.output_scanline);
            JSAMPROW row = line < skip ? scratch : out + stride * (line - skip);
            if (jpeg_read_scanlines(&info, &row, 1) != 1) {
                std::strcpy(error.message, "the picture's data ends early");
                failed = true;
                break;
            }
        }
        // The rest of the stream belongs to the other part.
        jpeg_abort_decompress(&info);
        jpeg_destroy_decompress(&info);
    }
};

// The first row the lower part delivers: a band boundary where the two parts decode about as
// many rows each, the lower one starting a band earlier. 0 when the picture is too small.
int SplitRow(const Layout& layout, int band) {
    const int start = ((layout.height + band) / 2 + band / 2) / band * band;
    return start >= 2 * band && start < layout.height ? start : 0;
}

// The stream of the rows from `from` on: the headers with the frame's height cut to theirs,
// then the data after the restart marker that ends row `from` - 1, whose intervals number
// from 0 again as a stream of its own wants. Empty when the marker is not there.
QByteArray LowerStream(QByteArrayView jpeg, const Layout& layout, int from) {
    const auto* p = reinterpret_cast<const unsigned char*>(jpeg.data());
    const qsizetype after =
        PastRestart(p, jpeg.size(), layout.scanStart, from / layout.mcuHeight - 1);
    if (after < 0) {
        return {};
    }
    const int height = layout.height - from;
    QByteArray stream;
    stream.reserve(layout.scanStart + jpeg.size() - after);
    stream.append(jpeg.data(), layout.scanStart);
    stream[layout.frameHeightAt] = static_cast<char>(height >> 8);
    stream[layout.frameHeightAt + 1] = static_cast<char>(height & 0xFF);
    stream.append(jpeg.data() + after, jpeg.size() - after);
    return stream;
}

}  // namespace

bool JpegStripDecoder::decode(QByteArrayView jpeg, QImage& picture) {
    const std::optional<Layout> layout =
        ReadLayout(reinterpret_cast<const unsigned char*>(jpeg.data()), jpeg.size());
    if (QThread::idealThreadCount() < 2 || !layout || layout->width != picture.width() ||
        layout->height != picture.height()) {
        return false;
    }
    const int band = layout->mcuHeight * kBandRows;
    const int start = SplitRow(*layout, band);
    if (start == 0) {
        return false;
    }
    // Taken once: bits() would check for sharing from both threads at once.
    uchar* const bits = picture.bits();
    const qsizetype stride = picture.bytesPerLine();
    std::vector<unsigned char> scratch(static_cast<size_t>(layout->width) * 4 * 2);

    Part upper;
    upper.data = reinterpret_cast<const unsigned char*>(jpeg.data());
    upper.size = static_cast<unsigned long>(jpeg.size());
    upper.rows = start;
    upper.out = bits;
    upper.stride = stride;
    upper.scratch = scratch.data();

    Part lower;
    QByteArray lowerStream;
    std::thread helper([&] {
        lowerStream = LowerStream(jpeg, *layout, start - band);
        if (lowerStream.isEmpty()) {
            return;
        }
        lower.data = reinterpret_cast<const unsigned char*>(lowerStream.constData());
        lower.size = static_cast<unsigned long>(lowerStream.size());
        lower.skip = band;
        lower.rows = layout->height - start;
        lower.out = bits + stride * start;
        lower.stride = stride;
        lower.scratch = scratch.data() + layout->width * 4;
        lower.decode();
    });
    upper.decode();
    helper.join();
    for (const Part* part : {&upper, &lower}) {
        if (part->failed) {
            throw DamagedDocumentError(QStringLiteral("the picture does not decode: %1")
                                           .arg(QString::fromLocal8Bit(part->error.message)));
        }
    }
    return !lowerStream.isEmpty();
}
