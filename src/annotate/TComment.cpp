#include "annotate/TComment.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <limits>

#include "util/ColorValue.h"
#include "util/SoftBreaks.h"

namespace {

// Positions come from files as well as from the mouse; sums of extreme values must not wrap.
int Saturate(int64_t value) {
    return static_cast<int>(std::clamp<int64_t>(value, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
}

// Sizes are points at 96 pixels per inch whatever the screen, so a document shows its text at
// the same size in pixels on every machine. Absurd sizes from a damaged file are bounded.
int FontPixelSize(int fontSize) {
    constexpr int64_t kMaxPixels = 1000;
    int64_t pixels = fontSize >= 0 ? (int64_t{fontSize} * 96 + 36) / 72 : -int64_t{fontSize};
    return static_cast<int>(std::clamp<int64_t>(pixels, 1, kMaxPixels));
}

// The pen a damaged file asks for is kept as a value but drawn within reason.
int DrawnPenWidth(int penWidth) {
    return std::clamp(penWidth, 1, 64);
}

// No picture comes near this size; positions beyond it are clipped before Qt sees them.
constexpr int64_t kFar = int64_t{1} << 30;

int Near(int64_t value) {
    return static_cast<int>(std::clamp(value, -kFar, kFar));
}

int64_t FloorHalf(int64_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

}  // namespace

TComment::TComment(QPoint tip, QPoint textOrigin, const QString& text, const CommentStyle& style) {
    Init(tip, textOrigin, text, style);
}

void TComment::Init(QPoint tip, QPoint textOrigin, const QString& text, const CommentStyle& style) {
    TipX = tip.x();
    TipY = tip.y();
    TextX = textOrigin.x();
    TextY = textOrigin.y();
    Text = text;
    Style = style;
    measureText();
    CalcGeometry();
}

int TComment::R(double value) {
    return Saturate(static_cast<int64_t>(std::nearbyint(value)));
}

QStringList TComment::TextLines(const QString& text) {
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = SoftBreaks::SoftBreaksToLineBreaks(text, true).split(lineBreak);
    // A break at the very end closes the last line rather than opening an empty one.
    if (!lines.isEmpty() && lines.last().isEmpty()) {
        lines.removeLast();
    }
    return lines;
}

QFont TComment::textFont() const {
    QFont font(Style.fontName);
    font.setPixelSize(FontPixelSize(Style.fontSize));
    font.setStyle(QFont::StyleNormal);
    font.setWeight(QFont::Normal);
    return font;
}

void TComment::measureText() {
    const QStringList lines = TextLines(Text);
    if (lines.isEmpty()) {
        TextWidth = 0;
        TextHeight = 0;
        return;
    }
    // The line with the most characters stands for the block, the first of equals winning;
    // the old program measured it that way and documents are laid out by it.
    qsizetype measured = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].size() > lines[measured].size()) {
            measured = i;
        }
    }
    const QFontMetrics metrics(textFont());
    TextWidth = metrics.horizontalAdvance(lines[measured]);
    TextHeight = Saturate(int64_t{metrics.height()} * lines.size());
}

void TComment::CalcGeometry() {
    AnchorX = TextX;
    AnchorY = TextY;
    const double dx = static_cast<double>(TipX) - TextX;
    const double dy = static_cast<double>(TipY) - TextY;
    const double length = std::sqrt(dx * dx + dy * dy);
    // A tip on the text origin has no direction; the head then points to the right, as if
    // the arrow had been drawn from the left, so it stays beside the text block.
    const double ux = length > 0 ? dx / length : 1.0;
    const double uy = length > 0 ? dy / length : 0.0;

    const int64_t baseX = int64_t{TipX} - R(kHeadSize * ux);
    const int64_t baseY = int64_t{TipY} - R(kHeadSize * uy);
    HeadX1 = Saturate(baseX + R(kHeadSize * uy));
    HeadY1 = Saturate(baseY + R(-kHeadSize * ux));
    HeadX2 = Saturate(baseX - R(kHeadSize * uy));
    HeadY2 = Saturate(baseY - R(-kHeadSize * ux));

    const int64_t pen = Style.penWidth;
    const int64_t left = std::min({TipX, TextX, HeadX1, HeadX2}) - int64_t{kHeadSize} - pen;
    const int64_t top = std::min({TipY, TextY, HeadY1, HeadY2}) - int64_t{kHeadSize} - pen;
    const int64_t right =
        std::max<int64_t>({TipX, TextX, int64_t{TextX} + TextWidth, HeadX1, HeadX2});
    const int64_t bottom =
        std::max<int64_t>({TipY, TextY, int64_t{TextY} + TextHeight, HeadY1, HeadY2});
    BoundLeft = Saturate(left);
    BoundTop = Saturate(top);
    BoundWidth = Saturate(right - BoundLeft + kHeadSize + 2 * pen);
    BoundHeight = Saturate(bottom - BoundTop + kHeadSize + 2 * pen);
}

QRect TComment::boundRect() const {
    return QRect(QPoint(Near(BoundLeft), Near(BoundTop)),
                 QPoint(Near(int64_t{BoundLeft} + BoundWidth - 1),
                        Near(int64_t{BoundTop} + BoundHeight - 1)));
}

QPolygon TComment::headPolygon() const {
    return QPolygon({QPoint(TipX, TipY), QPoint(HeadX1, HeadY1), QPoint(HeadX2, HeadY2)});
}

void TComment::DrawArrow(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(ColorValue::toQColor(Style.lineColor), DrawnPenWidth(Style.penWidth),
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (ColorValue::isNone(Style.fontBackgroundColor)) {
        painter.setBrush(Qt::NoBrush);
    } else {
        painter.setBrush(ColorValue::toQColor(Style.fontBackgroundColor));
    }
    const QPoint baseMiddle(Saturate(FloorHalf(int64_t{HeadX1} + HeadX2)),
                            Saturate(FloorHalf(int64_t{HeadY1} + HeadY2)));
    painter.drawLine(QPoint(TextX, TextY), baseMiddle);
    painter.drawPolygon(headPolygon(), Qt::OddEvenFill);
    painter.restore();
}

void TComment::DrawText(QPainter& painter) const {
    painter.save();
    const QFont font = textFont();
    const QFontMetrics metrics(font);
    painter.setFont(font);
    painter.setPen(ColorValue::toQColor(Style.fontColor));
    const bool opaque = !ColorValue::isNone(Style.fontBackgroundColor);
    const QColor background = ColorValue::toQColor(Style.fontBackgroundColor);
    const int lineHeight = metrics.height();
    const QStringList lines = TextLines(Text);
    // Lines outside the picture are skipped; that also keeps far-off positions from a
    // damaged document out of the rectangle arithmetic.
    const QRect device = painter.device() != nullptr
                             ? QRect(0, 0, painter.device()->width(), painter.device()->height())
                             : QRect();
    bool invertible = false;
    const QTransform toPicture = painter.worldTransform().inverted(&invertible);
    const QRect visible = invertible ? toPicture.mapRect(device) : device;
    int64_t y = TextY;
    for (const QString& line : lines) {
        const int64_t width = metrics.horizontalAdvance(line);
        const bool shown = y < visible.bottom() + 1 && y + lineHeight > visible.top() &&
                           TextX < visible.right() + 1 && TextX + width > visible.left();
        if (shown) {
            const QPoint topLeft(TextX, static_cast<int>(y));
            if (opaque) {
                painter.fillRect(QRect(topLeft, QSize(static_cast<int>(width), lineHeight)),
                                 background);
            }
            painter.drawText(QPoint(topLeft.x(), topLeft.y() + metrics.ascent()), line);
        }
        y += lineHeight;
    }
    painter.restore();
}

bool TComment::HitText(int x, int y) const {
    return TextX <= x && int64_t{x} <= int64_t{TextX} + TextWidth && TextY <= y &&
           int64_t{y} <= int64_t{TextY} + TextHeight;
}

bool TComment::HitHead(int x, int y) const {
    const int64_t left = std::min({TipX, HeadX1, HeadX2});
    const int64_t top = std::min({TipY, HeadY1, HeadY2});
    const int64_t right = std::max({TipX, HeadX1, HeadX2});
    const int64_t bottom = std::max({TipY, HeadY1, HeadY2});
    if (x < left || x > right || y < top || y > bottom) {
        return false;
    }
    // A head squashed by coordinates at the edge of the integer range is tested
    // geometrically; a normal one is painted into a mask so the test matches the drawing.
    constexpr int64_t kMaxMask = 4 * kHeadSize;
    if (right - left > kMaxMask || bottom - top > kMaxMask) {
        return headPolygon().containsPoint(QPoint(x, y), Qt::OddEvenFill);
    }
    const auto local = [&](int64_t px, int64_t py) {
        return QPoint(static_cast<int>(px - left), static_cast<int>(py - top));
    };
    const QPolygon head({local(TipX, TipY), local(HeadX1, HeadY1), local(HeadX2, HeadY2)});
    QImage mask(static_cast<int>(right - left + 1), static_cast<int>(bottom - top + 1),
                QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPolygon(head, Qt::OddEvenFill);
    painter.end();
    return qGray(mask.pixel(local(x, y))) != 0;
}
