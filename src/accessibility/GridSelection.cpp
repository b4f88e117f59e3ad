/*
 * Reads a view's selection and selects or deselects whole rows or columns of it, going through the
 * view's QItemSelectionModel on each call. The readers keep only indexes whose parent is the
 * view's root index, so selections under other parents of a tree model are not reported. A view
 * with no model or no selection model reads as having nothing selected and refuses every change.
 */
#include "accessibility/GridSelection.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>

#include <algorithm>

namespace {

QItemSelectionModel* selectionOf(const QAbstractItemView* view) {
    // Null when the view, its model or its selection model is missing.
    return view != nullptr && view->model() != nullptr ? view->selectionModel() : nullptr;
}

// The list is sorted and then duplicates are dropped, so {3, 1, 3, 2} becomes {1, 2, 3}.
QList<int> sortedUnique(QList<int> numbers) {
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

}  // namespace

QModelIndexList GridSelection::indexes(const QAbstractItemView* view) {
    QItemSelectionModel* selection = selectionOf(view);
    if (selection == nullptr) {
        return {};
    }
    QModelIndexList shown;
    for (const QModelIndex& index : selection->selectedIndexes()) {
        if (index.parent() == view->rootIndex()) {
            shown << index;
        }
    }
    return shown;
}

QList<int> GridSelection::rows(const QAbstractItemView* view) {
    // A table's row counts as selected when all of it is, as a column does; a list's row is
    // one item.
    const bool wholeRows = qobject_cast<const QTableView*>(view) != nullptr;
    QList<int> numbers;
    for (const QModelIndex& index : indexes(view)) {
        // In a table a row is listed only when every column of it is selected: with cells (2,0)
        // and (2,1) of a three-column table selected, row 2 is left out. The selection model
        // cannot be null here, since indexes returns nothing without one.
        if (!wholeRows || view->selectionModel()->isRowSelected(index.row(), view->rootIndex())) {
            numbers << index.row();
        }
    }
    return sortedUnique(numbers);
}

QList<int> GridSelection::columns(const QAbstractItemView* view) {
    QItemSelectionModel* selection = selectionOf(view);
    if (selection == nullptr) {
        return {};
    }
    QList<int> numbers;
    // selectedColumns gives one index for each fully selected column, and only those under the
    // root are kept.
    for (const QModelIndex& index : selection->selectedColumns()) {
        if (index.parent() == view->rootIndex()) {
            numbers << index.column();
        }
    }
    return sortedUnique(numbers);
}

bool GridSelection::change(QAbstractItemView* view, const QModelIndex& index,
                           Qt::Orientation orientation, bool select) {
    QItemSelectionModel* selection = selectionOf(view);
    if (selection == nullptr || !index.isValid() ||
        view->selectionMode() == QAbstractItemView::NoSelection) {
        return false;
    }
    const bool wholeRow = orientation == Qt::Horizontal;
    const auto behavior = view->selectionBehavior();
    // Selecting is refused when the view selects only in the other direction: a SelectRows view
    // asked for a column, or a SelectColumns view asked for a row, returns false. Deselecting is
    // always allowed.
    if (select && behavior != QAbstractItemView::SelectItems &&
        (behavior == QAbstractItemView::SelectRows) != wholeRow) {
        return false;
    }
    QItemSelectionModel::SelectionFlags flags =
        wholeRow ? QItemSelectionModel::Rows : QItemSelectionModel::Columns;
    if (!select) {
        flags |= QItemSelectionModel::Deselect;
    } else if (view->selectionMode() == QAbstractItemView::SingleSelection) {
        // In a single-selection view the new row or column replaces whatever was selected; other
        // modes add to it.
        flags |= QItemSelectionModel::ClearAndSelect;
    } else {
        flags |= QItemSelectionModel::Select;
    }
    selection->select(index, flags);
    return true;
}
