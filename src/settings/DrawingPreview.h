#pragma once

#include <QImage>
#include <QPolygon>

#include "util/CommentStyle.h"

// The Drawing tab's preview: a vertical arrow in the chosen line colour and pen width, its head
// filled with the background colour, on a blank picture.
class DrawingPreview {
  public:
    static constexpr int kWidth = 124;
    static constexpr int kHeight = 138;
    static constexpr int kMargin = 20;
    static constexpr int kHeadLength = 15;

    static QImage render(const CommentStyle& style, int width = kWidth, int height = kHeight);
    // The arrow head for a shaft from start to tip: the tip and the two base corners.
    static QPolygon arrowHead(QPoint start, QPoint tip);
};
