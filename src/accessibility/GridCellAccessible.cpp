/*
 * Presents one model index of an item view to a screen reader as a childless cell, reading its
 * text, position, check state and selection afresh from the view and model on every call. The view
 * is held through a guarded pointer and the index as a persistent one, so isValid turns false once
 * the view is destroyed, the row is removed or the view is given another model, and each query
 * that touches the index checks that first. The cell's parent is whatever accessible interface the
 * view has, and header lookups reach the grid only when that parent is a GridAccessible.
 */
#include "accessibility/GridCellAccessible.h"

#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QTableView>

#include "accessibility/GridAccessible.h"

// The role is chosen by the caller; ListItem makes columnIndex report 0 whatever column the index
// has.
GridCellAccessible::GridCellAccessible(QAbstractItemView* view, const QModelIndex& index,
                                       QAccessible::Role role)
    : m_view(view), m_index(index), m_role(role) {}

bool GridCellAccessible::isValid() const {
    // A persistent index can stay valid after the view switches models, so the model comparison is
    // what catches a cell left over from the old model.
    return m_view != nullptr && m_index.isValid() && m_index.model() == m_view->model();
}

QObject* GridCellAccessible::object() const {
    // The cell has no QObject of its own, which is why window is asked of the parent instead.
    return nullptr;
}

QWindow* GridCellAccessible::window() const {
    QAccessibleInterface* owner = parent();
    return owner != nullptr ? owner->window() : nullptr;
}

QAccessibleInterface* GridCellAccessible::childAt(int, int) const {
    return nullptr;
}

QAccessibleInterface* GridCellAccessible::parent() const {
    return m_view != nullptr ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface* GridCellAccessible::child(int) const {
    return nullptr;
}

int GridCellAccessible::childCount() const {
    return 0;
}

int GridCellAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QString GridCellAccessible::text(QAccessible::Text t) const {
    if (!isValid()) {
        return {};
    }
    if (t == QAccessible::Description) {
        return m_index.data(Qt::AccessibleDescriptionRole).toString();
    }
    if (t != QAccessible::Name) {
        return {};
    }
    // The name prefers the model's accessible text and falls back to the displayed text when that
    // is empty: an item with no accessible text that displays "42" is read as "42".
    const QString spoken = m_index.data(Qt::AccessibleTextRole).toString();
    return spoken.isEmpty() ? m_index.data(Qt::DisplayRole).toString() : spoken;
}

void GridCellAccessible::setText(QAccessible::Text t, const QString& text) {
    // Only a name on an editable item reaches the model; other text kinds and read-only items are
    // ignored, and setData's result is dropped.
    if (isValid() && t == QAccessible::Name && (m_index.flags() & Qt::ItemIsEditable)) {
        m_view->model()->setData(m_index, text);
    }
}

QRect GridCellAccessible::rect() const {
    if (!isValid()) {
        return {};
    }
    // visualRect is in viewport coordinates, so it is shifted by the viewport's global origin: a
    // cell at (10, 20, 50x18) in a viewport whose origin is at global (100, 200) becomes (110,
    // 220, 50x18).
    const QRect shown = m_view->visualRect(m_index);
    return shown.translated(m_view->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role GridCellAccessible::role() const {
    return m_role;
}

QAccessible::State GridCellAccessible::state() const {
    QAccessible::State st;
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    // The cell counts as invisible when it does not overlap the view's whole on-screen area, as
    // when it is scrolled out of sight.
    const QRect onScreen(m_view->mapToGlobal(QPoint(0, 0)), m_view->size());
    st.invisible = !onScreen.intersects(rect());
    const QVariant check = m_index.data(Qt::CheckStateRole);
    // Checkable needs both a check-state value and the user-checkable flag, while checked needs
    // only the value to equal Qt::Checked.
    st.checkable = check.isValid() && (m_index.flags() & Qt::ItemIsUserCheckable);
    st.checked = check.isValid() && check.toInt() == Qt::Checked;
    addSelectionState(st);
    return st;
}

void GridCellAccessible::addSelectionState(QAccessible::State& st) const {
    QItemSelectionModel* selection = m_view->selectionModel();
    // Selected and focused are reported even for items that cannot be selected; a view without a
    // selection model reports neither.
    st.selected = selection != nullptr && selection->isSelected(m_index);
    st.focused = selection != nullptr && selection->currentIndex() == m_index;
    if (m_index.flags() & Qt::ItemIsSelectable) {
        st.selectable = true;
        st.focusable = true;
        // At most one of these two holds; single selection sets neither.
        st.multiSelectable = m_view->selectionMode() == QAbstractItemView::MultiSelection;
        st.extSelectable = m_view->selectionMode() == QAbstractItemView::ExtendedSelection;
    }
}

void* GridCellAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        // Only the table-cell interface is offered, so a screen reader sees no text or action
        // interface here.
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
}

bool GridCellAccessible::isSelected() const {
    return isValid() && m_view->selectionModel() != nullptr &&
           m_view->selectionModel()->isSelected(m_index);
}

GridAccessible* GridCellAccessible::grid() const {
    // The cast yields null when the view's interface is some other class, and then both header
    // lists come back empty.
    return dynamic_cast<GridAccessible*>(parent());
}

QList<QAccessibleInterface*> GridCellAccessible::columnHeaderCells() const {
    GridAccessible* owner = grid();
    QAccessibleInterface* heading =
        owner != nullptr && isValid() ? owner->headerCell(Qt::Horizontal, columnIndex()) : nullptr;
    return heading != nullptr ? QList<QAccessibleInterface*>{heading}
                              : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> GridCellAccessible::rowHeaderCells() const {
    GridAccessible* owner = grid();
    QAccessibleInterface* heading =
        owner != nullptr && isValid() ? owner->headerCell(Qt::Vertical, rowIndex()) : nullptr;
    return heading != nullptr ? QList<QAccessibleInterface*>{heading}
                              : QList<QAccessibleInterface*>{};
}

int GridCellAccessible::columnIndex() const {
    // A list row always sits in column 0 for the screen reader, even when the view shows another
    // model column.
    return m_role == QAccessible::ListItem ? 0 : m_index.column();
}

int GridCellAccessible::rowIndex() const {
    return m_index.row();
}

int GridCellAccessible::columnExtent() const {
    auto* table = qobject_cast<QTableView*>(m_view.data());
    // Spans come only from a QTableView; any other view, or an invalid cell, reports an extent of
    // 1.
    return table != nullptr && isValid() ? table->columnSpan(m_index.row(), m_index.column()) : 1;
}

int GridCellAccessible::rowExtent() const {
    auto* table = qobject_cast<QTableView*>(m_view.data());
    return table != nullptr && isValid() ? table->rowSpan(m_index.row(), m_index.column()) : 1;
}

QAccessibleInterface* GridCellAccessible::table() const {
    return parent();
}
