#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QImage;

// Covers an area of a picture so that nothing of what was there can be recovered: a solid box,
// or blocks that each hold the mean colour of their pixels. A blur would keep enough of the
// original to be reversed; a mean over a block this large does not.
class Redaction {
  public:
    enum class Style { Box, Pixelate };

    // The side of a pixelated block. Blocks start at the top-left corner of the area as cut to
    // the picture; those at its right and bottom edge are cut to the area.
    static constexpr int kBlock = 16;

    // Burns the style into `image` over `area` cut to the picture; an empty area changes
    // nothing. `color` is the box's colour and is not used for pixelating.
    static void apply(QImage& image, const QRect& area, Style style, const QColor& color);

    // "Pixelate" names the pixelated style; any other text is the box.
    static Style styleOf(const QString& name);

  private:
    static void pixelate(QImage& part);
    static void fillWithMean(QImage& part, const QRect& block);
};
