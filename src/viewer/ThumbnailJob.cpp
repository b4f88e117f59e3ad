#include "viewer/ThumbnailJob.h"

#include <algorithm>

#include "util/ShotwireError.h"
#include "viewer/JpegThumbnail.h"

QByteArray ThumbnailJob::bytesOf(const ImageCandidate& candidate) {
    if (!candidate.inArchive) {
        return candidate.container;
    }
    try {
        ZipInMemory zip(candidate.container);
        // Every JPEG starts with these bytes; anything else is not read further.
        static const QByteArray kJpegStart("\xFF\xD8\xFF", 3);
        return zip.read(candidate.entry, kJpegStart).value_or(QByteArray());
    } catch (const ShotwireError&) {
        return {};
    }
}

bool ThumbnailJob::take(std::atomic<qint64>& budget, qint64 bytes) {
    qint64 left = budget.load();
    while (left >= bytes) {
        if (budget.compare_exchange_weak(left, left - bytes)) {
            return true;
        }
    }
    return false;
}

// The decoder's scales come in eighths; the thumbnail is brought to the width it is shown at,
// and a very tall picture to no more than twice that in height (it is stretched when shown).
QImage ThumbnailJob::fitted(const QImage& decoded, int targetWidth) {
    const int width = std::min(decoded.width(), std::max(1, targetWidth));
    const qint64 natural = qint64{decoded.height()} * width / decoded.width();
    const int height = static_cast<int>(std::clamp<qint64>(natural, 1, qint64{2} * width));
    if (width == decoded.width() && height == decoded.height()) {
        return decoded;
    }
    return decoded.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

DecodedImage ThumbnailJob::run(const ImageCandidate& candidate, int targetWidth,
                               std::atomic<qint64>& budget) {
    DecodedImage image;
    image.name = candidate.name;
    image.jpeg = bytesOf(candidate);
    const std::optional<QSize> size = JpegThumbnail::saneSize(image.jpeg);
    if (!size) {
        return {};
    }
    image.fullSize = *size;
    const QImage decoded = JpegThumbnail::decodeScaled(image.jpeg, targetWidth);
    if (decoded.isNull() || !take(budget, image.jpeg.size())) {
        return {};
    }
    image.thumbnail = fitted(decoded, targetWidth);
    return image;
}
