#include "viewer/ThumbnailJob.h"

#include <algorithm>
#include <vector>

#include "util/ShotwireError.h"
#include "viewer/JpegThumbnail.h"
#include "viewer/WorkBudget.h"

bool ThumbnailJob::readEntry(const ImageCandidate& candidate, QByteArray& out, WorkBudget* budget) {
    try {
        ZipInMemory zip(candidate.container);
        // Every JPEG starts with these bytes; anything else is not read further.
        static const QByteArray kJpegStart("\xFF\xD8\xFF", 3);
        return zip.readInto(candidate.entry, out, kJpegStart, budget);
    } catch (const ShotwireError&) {
        return false;
    }
}

QByteArray ThumbnailJob::pictureBytes(const ImageCandidate& candidate) {
    if (!candidate.inArchive) {
        return candidate.container;
    }
    QByteArray bytes;
    return readEntry(candidate, bytes, nullptr) ? bytes : QByteArray();
}

// The decoder's scales come in eighths; the thumbnail is brought to the width it is shown at,
// and a very tall picture to no more than twice that in height (it is stretched when shown).
// The result never shares the decoder's buffer.
QImage ThumbnailJob::fitted(const QImage& decoded, int targetWidth) {
    const int width = std::min(decoded.width(), std::max(1, targetWidth));
    const qint64 natural = qint64{decoded.height()} * width / decoded.width();
    const int height = static_cast<int>(std::clamp<qint64>(natural, 1, qint64{2} * width));
    if (width == decoded.width() && height == decoded.height()) {
        return decoded.copy();
    }
    return decoded.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

DecodedImage ThumbnailJob::run(const ImageCandidate& candidate, int targetWidth,
                               WorkBudget& budget) {
    thread_local QByteArray entryBuffer;
    thread_local std::vector<uchar> pixelBuffer;
    if (!budget.usable()) {
        return {};
    }
    if (candidate.inArchive && !readEntry(candidate, entryBuffer, &budget)) {
        return {};
    }
    const QByteArray& bytes = candidate.inArchive ? entryBuffer : candidate.container;
    const std::optional<QSize> size = JpegThumbnail::saneSize(bytes);
    if (!size) {
        return {};
    }
    const QImage decoded = JpegThumbnail::decodeScaled(bytes, targetWidth, &pixelBuffer);
    if (decoded.isNull()) {
        return {};
    }
    return DecodedImage{candidate, fitted(decoded, targetWidth), *size};
}
