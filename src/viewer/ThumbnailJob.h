#pragma once

#include "viewer/DecodedImage.h"
#include "viewer/ImageCandidate.h"

class WorkBudget;

// The work for one candidate, run on a pool thread: take its bytes out of the archive when it
// is an entry, check the JPEG header and decode a thumbnail targetWidth wide. The entry's
// bytes and the decoded pixels go to buffers each thread keeps, as fresh memory costs more
// here than the decoding itself; only the small thumbnail is new. Nothing is done once the
// budget refuses, and an entry's inflating counts against it.
class ThumbnailJob {
  public:
    static DecodedImage run(const ImageCandidate& candidate, int targetWidth, WorkBudget& budget);
    // The candidate's JPEG bytes, read anew; empty when it has none that pass the checks.
    static QByteArray pictureBytes(const ImageCandidate& candidate);

  private:
    static bool readEntry(const ImageCandidate& candidate, QByteArray& out, WorkBudget* budget);
    static QImage fitted(const QImage& decoded, int targetWidth);
};
