#pragma once

#include <QColor>
#include <QRect>

class QImage;

// A secret painted into a test picture, and the search for it in a picture that went through
// JPEG: flat blocks of strong colours on the JPEG's 16-pixel grid, which come back from a
// decoder close to what they were, so that a search finds them unless they were covered.
namespace SecretPicture {

// Where the secret lies: six 16 by 16 blocks in a row.
inline const QRect kArea(96, 64, 16 * 6, 16);
// An area around it on the same grid, for the redaction to cover.
inline const QRect kCover = kArea.adjusted(-16, -16, 16, 16);

void paint(QImage& picture);
// Whether the row of block centres appears anywhere in the picture, JPEG noise allowed.
bool found(const QImage& picture);
// Pixels of `area` that are not `color` within the JPEG's noise. The decoder blends the colour
// it keeps at half resolution across block edges, so callers judge inside a box's outer two
// pixels.
int notCovered(const QImage& picture, const QRect& area, const QColor& color);

}  // namespace SecretPicture
