/*
 * Paints each font list entry in two parts: first the style's usual item background and selection
 * with no text, then the family name at the left in the view's font and the sample at the right in
 * that family. sizeHint measures the same two texts with the same two fonts, so each row is wide
 * and tall enough for both.
 */
#include "settings/FontSampleDelegate.h"

#include <QApplication>
#include <QPainter>

namespace {

// Only the family changes; the point size stays the view font's, so paint and sizeHint measure the
// sample with the same metrics.
QFont sampleFont(const QStyleOptionViewItem& option, const QString& family) {
    QFont font(family);
    font.setPointSizeF(option.font.pointSizeF());
    return font;
}

}  // namespace

void FontSampleDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString family = opt.text;
    // The text is cleared so the style draws the background and selection but not the name, which
    // is drawn below in its own place.
    opt.text.clear();
    QStyle* style = opt.widget != nullptr ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter->save();
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    // A 4-pixel inset at each side keeps both texts off the row's edges.
    const QRect r = option.rect.adjusted(4, 0, -4, 0);
    painter->setFont(option.font);
    painter->drawText(r, Qt::AlignLeft | Qt::AlignVCenter, family);
    painter->setFont(sampleFont(option, family));
    painter->drawText(r, Qt::AlignRight | Qt::AlignVCenter, QString::fromLatin1(kSample));
    painter->restore();
}

QSize FontSampleDelegate::sizeHint(const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const QString family = index.data(Qt::DisplayRole).toString();
    const QFontMetrics name(option.font);
    const QFontMetrics sample(sampleFont(option, family));
    // The 24 pixels cover both 4-pixel insets and a gap between the texts; e.g. a name 80 wide and
    // a sample 30 wide give a width of 134.
    const int width = name.horizontalAdvance(family) + sample.horizontalAdvance(kSample) + 24;
    return QSize(width, std::max(name.height(), sample.height()) + 4);
}
