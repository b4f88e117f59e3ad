/*
 * Rebuilds damaged parts of Image from CleanImage, redraws the comments clipped to the damage,
 * then has the tab repaint the damage's bounding rectangle.
 */
#include "annotate/PictureRepair.h"

#include <QPainter>

#include "annotate/TImageTab.h"

void PictureRepair::Repair(const QRegion& area, const Painting& below, int skip,
                           const Painting& above) {
    QImage& image = m_tab.Image;
    const QRegion damaged = area.intersected(image.rect());
    if (damaged.isEmpty()) {
        return;
    }
    QPainter painter(&image);
    // Source mode copies clean pixels exactly, alpha included, instead of blending them over the
    // stale ones.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& rect : damaged) {
        painter.drawImage(rect.topLeft(), m_tab.CleanImage, rect);
    }
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setClipRegion(damaged);
    if (below) {
        below(painter);
    }
    const QRect bounds = damaged.boundingRect();
    for (int i = 0; i < static_cast<int>(m_tab.Comments.size()); ++i) {
        const TComment& comment = *m_tab.Comments[static_cast<std::size_t>(i)];
        // The bounding-rectangle test is a cheap first check before the exact region test.
        if (i == skip || !comment.boundRect().intersects(bounds) ||
            !damaged.intersects(comment.boundRect())) {
            continue;
        }
        comment.DrawArrow(painter);
        comment.DrawText(painter);
    }
    if (above) {
        above(painter);
    }
    painter.end();
    m_tab.updateView(bounds);
}
