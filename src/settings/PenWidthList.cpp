/*
 * Fills the combo box with the widths 1 to kCount, each entry's icon a drawn sample of its width.
 */
#include "settings/PenWidthList.h"

#include <QPainter>

PenWidthList::PenWidthList(QWidget* parent) : QComboBox(parent) {
    setIconSize(QSize(40, 12));
    for (int width = 1; width <= kCount; ++width) {
        addItem(QIcon(sample(width)), QString::number(width));
    }
}

QPixmap PenWidthList::sample(int width) {
    QPixmap pixmap(40, 12);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(QPen(Qt::gray, 1));
    p.drawRect(0, 0, 39, 11);
    // The bar sits around the box's middle row: width 3 gives top 6 - 1 = 5 and rows 5 to 7; width
    // 5 gives rows 4 to 8.
    p.fillRect(QRect(4, 6 - width / 2, 32, width), Qt::black);
    return pixmap;
}
