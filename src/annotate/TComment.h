#pragma once

#include <QFont>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <vector>

#include "util/CommentStyle.h"

class QImage;
class QPainter;

// One callout on a picture: a block of text plus an arrow from the block's top-left corner to a
// point of the picture. Positions are picture pixels; colours are 0x00BBGGRR values with
// ColorValue::clNone for "no background". The object needs no window: it measures with the
// font engine and paints with any QPainter.
class TComment {
  public:
    // Length of the arrow head along the arrow and half its width across it, in pixels.
    static constexpr int kHeadSize = 15;

    TComment() = default;
    TComment(QPoint tip, QPoint textOrigin, const QString& text, const CommentStyle& style);

    // Sets every stored value anew, measures the text and computes the geometry.
    void Init(QPoint tip, QPoint textOrigin, const QString& text, const CommentStyle& style);
    // Recomputes the anchor, the head and the repaint rectangle after positions changed.
    void CalcGeometry();

    // Paint with a painter the caller set up on any picture of the same size.
    void DrawArrow(QPainter& painter) const;
    void DrawText(QPainter& painter) const;

    bool HitText(int x, int y) const;
    bool HitHead(int x, int y) const;

    // The repaint rectangle as a QRect, held within a range where its corners can be computed.
    QRect boundRect() const;
    // The font the text is measured and drawn in.
    QFont textFont() const;
    // The lines the text is drawn as: soft breaks become line breaks without their space.
    static QStringList TextLines(const QString& text);
    // Nearest integer, halves to the even neighbour.
    static int R(double value);

    int TipX = 0;
    int TipY = 0;
    int TextX = 0;
    int TextY = 0;
    int AnchorX = 0;
    int AnchorY = 0;
    int HeadX1 = 0;
    int HeadY1 = 0;
    int HeadX2 = 0;
    int HeadY2 = 0;
    int BoundLeft = 0;
    int BoundTop = 0;
    int BoundWidth = 0;
    int BoundHeight = 0;
    QString Text;  // lines end in CR LF, the editor's wraps in CR CR LF
    CommentStyle Style;
    int TextWidth = 0;
    int TextHeight = 0;
    int LegendNumber = 0;  // 0 while the comment is not in the mail legend

  private:
    void measureText();
    QPolygon headPolygon() const;
};

// A tab's comments in creation order, which is also the drawing and hit-test order.
using TCommentList = std::vector<std::unique_ptr<TComment>>;
