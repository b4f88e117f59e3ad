/*
 * Presents one header section of a QTableView, or the corner where its two header bars meet, as a
 * childless table cell whose text, position and visibility are read from the model and the header
 * each time. Only the view, orientation and section are stored; bar fetches the header view again
 * on every call, so a view that is gone or is not a QTableView makes the heading invalid. The
 * corner, a negative section, is valid whenever the header exists, yet has no text, no rectangle
 * and no place in either header list.
 */
#include "accessibility/GridHeaderAccessible.h"

#include <QHeaderView>
#include <QTableView>

GridHeaderAccessible::GridHeaderAccessible(QAbstractItemView* view, Qt::Orientation orientation,
                                           int section)
    : m_view(view), m_orientation(orientation), m_section(section) {}

// QPointer::data yields null once the view is destroyed, and the cast then returns null as well.
QHeaderView* GridHeaderAccessible::bar() const {
    auto* table = qobject_cast<QTableView*>(m_view.data());
    if (table == nullptr) {
        return nullptr;
    }
    return m_orientation == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
}

bool GridHeaderAccessible::isCorner() const {
    return m_section < 0;
}

bool GridHeaderAccessible::isValid() const {
    QHeaderView* header = bar();
    // A section at or past the header's count, as after columns are removed, is invalid; a
    // negative section is the corner and always passes this test.
    return header != nullptr && m_view->model() != nullptr &&
           (isCorner() || m_section < header->count());
}

QObject* GridHeaderAccessible::object() const {
    return nullptr;
}

QWindow* GridHeaderAccessible::window() const {
    QAccessibleInterface* owner = parent();
    return owner != nullptr ? owner->window() : nullptr;
}

QAccessibleInterface* GridHeaderAccessible::childAt(int, int) const {
    return nullptr;
}

QAccessibleInterface* GridHeaderAccessible::parent() const {
    return m_view != nullptr ? QAccessible::queryAccessibleInterface(m_view) : nullptr;
}

QAccessibleInterface* GridHeaderAccessible::child(int) const {
    return nullptr;
}

int GridHeaderAccessible::childCount() const {
    return 0;
}

int GridHeaderAccessible::indexOfChild(const QAccessibleInterface*) const {
    return -1;
}

QString GridHeaderAccessible::text(QAccessible::Text t) const {
    // Only the name is answered, and the corner has none.
    if (!isValid() || isCorner() || t != QAccessible::Name) {
        return {};
    }
    QAbstractItemModel* model = m_view->model();
    // The heading prefers the model's accessible header text and falls back to the displayed
    // header text when that is empty.
    const QString spoken =
        model->headerData(m_section, m_orientation, Qt::AccessibleTextRole).toString();
    return spoken.isEmpty()
               ? model->headerData(m_section, m_orientation, Qt::DisplayRole).toString()
               : spoken;
}

void GridHeaderAccessible::setText(QAccessible::Text, const QString&) {}

QRect GridHeaderAccessible::rect() const {
    QHeaderView* header = bar();
    if (!isValid() || isCorner()) {
        return {};
    }
    // sectionViewportPosition already allows for scrolling, so the rectangle is built in the
    // header viewport's coordinates and moved to global ones: a column section at 80 of width 60
    // in a 24-pixel-high bar gives (80, 0, 60x24) before the shift.
    const int start = header->sectionViewportPosition(m_section);
    const int length = header->sectionSize(m_section);
    const QRect local = m_orientation == Qt::Horizontal ? QRect(start, 0, length, header->height())
                                                        : QRect(0, start, header->width(), length);
    return local.translated(header->viewport()->mapToGlobal(QPoint(0, 0)));
}

QAccessible::Role GridHeaderAccessible::role() const {
    if (isCorner()) {
        // The corner is a plain pane, not a header, since it labels neither a row nor a column.
        return QAccessible::Pane;
    }
    return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
}

QAccessible::State GridHeaderAccessible::state() const {
    QAccessible::State st;
    QHeaderView* header = bar();
    if (!isValid()) {
        st.invalid = true;
        return st;
    }
    // A heading is hidden when its whole bar is or its own section is; the corner follows the bar
    // alone.
    st.invisible = header->isHidden() || (!isCorner() && header->isSectionHidden(m_section));
    return st;
}

void* GridHeaderAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableCellInterface) {
        return static_cast<QAccessibleTableCellInterface*>(this);
    }
    return nullptr;
}

bool GridHeaderAccessible::isSelected() const {
    return false;
}

QList<QAccessibleInterface*> GridHeaderAccessible::columnHeaderCells() const {
    if (isCorner() || m_orientation != Qt::Horizontal) {
        return {};
    }
    // The interface hands out non-const pointers, hence the const_cast.
    return {const_cast<GridHeaderAccessible*>(this)};
}

QList<QAccessibleInterface*> GridHeaderAccessible::rowHeaderCells() const {
    if (isCorner() || m_orientation != Qt::Vertical) {
        return {};
    }
    return {const_cast<GridHeaderAccessible*>(this)};
}

int GridHeaderAccessible::columnIndex() const {
    // A row heading has no column, and a column heading has no row, so each reports -1 in the
    // other direction.
    return m_orientation == Qt::Horizontal ? m_section : -1;
}

int GridHeaderAccessible::rowIndex() const {
    return m_orientation == Qt::Vertical ? m_section : -1;
}

int GridHeaderAccessible::columnExtent() const {
    // Header sections are always reported as single, whatever spans the table's cells have.
    return 1;
}

int GridHeaderAccessible::rowExtent() const {
    return 1;
}

QAccessibleInterface* GridHeaderAccessible::table() const {
    return parent();
}
