#pragma once

#include <atomic>

#include "viewer/DecodedImage.h"
#include "viewer/ImageCandidate.h"

// The work for one candidate, run on a pool thread: take its bytes out of the archive when it
// is an entry, check the JPEG header and decode a thumbnail targetWidth wide.
class ThumbnailJob {
  public:
    // budget: the bytes all pictures of the view may still keep; a picture that does not fit
    // is dropped, so a small archive of highly compressible entries cannot fill the memory.
    static DecodedImage run(const ImageCandidate& candidate, int targetWidth,
                            std::atomic<qint64>& budget);

  private:
    static QByteArray bytesOf(const ImageCandidate& candidate);
    static bool take(std::atomic<qint64>& budget, qint64 bytes);
    static QImage fitted(const QImage& decoded, int targetWidth);
};
