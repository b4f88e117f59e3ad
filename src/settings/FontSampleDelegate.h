#pragma once

#include <QStyledItemDelegate>

// Draws a font list entry as its face name followed by the sample "Abc" in that face.
class FontSampleDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    static constexpr const char* kSample = "Abc";

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
