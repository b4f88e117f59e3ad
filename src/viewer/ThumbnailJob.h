#pragma once

#include "viewer/DecodedImage.h"
#include "viewer/ImageCandidate.h"

// The work for one candidate, run on a pool thread: take its bytes out of the archive when it
// is an entry, check the JPEG header and decode a thumbnail about targetWidth wide.
class ThumbnailJob {
  public:
    static DecodedImage run(const ImageCandidate& candidate, int targetWidth);

  private:
    static QByteArray bytesOf(const ImageCandidate& candidate);
};
