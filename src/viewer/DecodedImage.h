#pragma once

#include <QImage>
#include <QSize>
#include <QString>

#include "viewer/ImageCandidate.h"

// A picture found in a message: where its bytes are (read again and decoded in full only when
// it is viewed), its thumbnail and its full size.
struct DecodedImage {
    ImageCandidate source;
    QImage thumbnail;
    QSize fullSize;

    bool isValid() const { return !thumbnail.isNull(); }
};
