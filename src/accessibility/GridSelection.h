#pragma once

#include <QList>
#include <QModelIndexList>

class QAbstractItemView;

// What is selected in a grid or list, and selecting a whole row or column of it on a screen
// reader's request, within what the view itself lets the user select.
class GridSelection {
  public:
    static QModelIndexList indexes(const QAbstractItemView* view);
    static QList<int> rows(const QAbstractItemView* view);
    static QList<int> columns(const QAbstractItemView* view);
    // Horizontal is a row, Vertical a column; false when the view does not allow it.
    static bool change(QAbstractItemView* view, const QModelIndex& index,
                       Qt::Orientation orientation, bool select);
};
