/*
 * Burns a redaction into the picture: either a box filled with the given colour, or a copy of the
 * area split into kBlock-square blocks, each filled with the rounded mean of its pixels and drawn
 * back in place.
 */
#include "annotate/Redaction.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <algorithm>
#include <array>

void Redaction::apply(QImage& image, const QRect& area, Style style, const QColor& color) {
    const QRect r = area.normalized().intersected(image.rect());
    if (r.isEmpty()) {
        return;
    }
    // A painter cannot draw on a palette picture; a screenshot is never one, a loaded file may be.
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        image = image.convertToFormat(QImage::Format_ARGB32);
    }
    QPainter painter(&image);
    // Source mode writes the box colour or the pixelated copy as it is, alpha included, rather
    // than blending it with what was there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (style == Style::Box) {
        painter.fillRect(r, color);
        return;
    }
    // The copy is converted to ARGB32 so that its scan lines can be read and written as QRgb
    // values.
    QImage part = image.copy(r).convertToFormat(QImage::Format_ARGB32);
    pixelate(part);
    painter.drawImage(r.topLeft(), part);
}

Redaction::Style Redaction::styleOf(const QString& name) {
    return name.compare(QStringLiteral("Pixelate"), Qt::CaseInsensitive) == 0 ? Style::Pixelate
                                                                              : Style::Box;
}

void Redaction::pixelate(QImage& part) {
    for (int y = 0; y < part.height(); y += kBlock) {
        for (int x = 0; x < part.width(); x += kBlock) {
            // An area 40 pixels wide gives blocks 16, 16 and 8 wide, the last one cut by the
            // intersection.
            fillWithMean(part, QRect(x, y, kBlock, kBlock).intersected(part.rect()));
        }
    }
}

void Redaction::fillWithMean(QImage& part, const QRect& block) {
    std::array<quint64, 4> sum{};
    for (int y = block.top(); y <= block.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(part.constScanLine(y));
        for (int x = block.left(); x <= block.right(); ++x) {
            sum[0] += static_cast<quint64>(qRed(line[x]));
            sum[1] += static_cast<quint64>(qGreen(line[x]));
            sum[2] += static_cast<quint64>(qBlue(line[x]));
            sum[3] += static_cast<quint64>(qAlpha(line[x]));
        }
    }
    const auto n = static_cast<quint64>(block.width()) * static_cast<quint64>(block.height());
    // Rounded to the nearest value, so that a block of one colour keeps it exactly.
    const auto mean = [n](quint64 s) { return static_cast<int>((s + n / 2) / n); };
    const QRgb value = qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), mean(sum[3]));
    for (int y = block.top(); y <= block.bottom(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(part.scanLine(y));
        std::fill(line + block.left(), line + block.right() + 1, value);
    }
}
