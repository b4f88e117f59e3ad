#include "viewer/ThumbnailJob.h"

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

DecodedImage ThumbnailJob::run(const ImageCandidate& candidate, int targetWidth) {
    DecodedImage image;
    image.name = candidate.name;
    image.jpeg = bytesOf(candidate);
    const std::optional<QSize> size = JpegThumbnail::saneSize(image.jpeg);
    if (!size) {
        return {};
    }
    image.fullSize = *size;
    image.thumbnail = JpegThumbnail::decodeScaled(image.jpeg, targetWidth);
    if (image.thumbnail.isNull()) {
        return {};
    }
    return image;
}
