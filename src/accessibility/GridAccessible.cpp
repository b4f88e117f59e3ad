/*
 * Presents a table or list view to screen readers as a table whose cells, headers and counts are
 * read from the view's model under its root index. A table's children are numbered over a grid one
 * row and one column larger than the model, with row -1 and column -1 standing for the headers; a
 * list's children are simply its rows. Children are made on demand, registered with QAccessible
 * and cached as ids by child index. child() rechecks a cached child before returning it, and a
 * model change or the destructor deletes them all. Selection queries and changes go through
 * GridSelection.
 */
#include "accessibility/GridAccessible.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QListView>
#include <QTableView>

#include "accessibility/GridCellAccessible.h"
#include "accessibility/GridHeaderAccessible.h"
#include "accessibility/GridSelection.h"

// The role follows the view's type: a table gets Table and everything else gets List.
GridAccessible::GridAccessible(QAbstractItemView* view)
    : QAccessibleWidget(view, qobject_cast<QTableView*>(view) != nullptr ? QAccessible::Table
                                                                         : QAccessible::List) {}

// Deletes the registered interface of every cached child so that none outlives this table
// interface.
GridAccessible::~GridAccessible() {
    forgetChildren();
}

QAbstractItemView* GridAccessible::view() const {
    return qobject_cast<QAbstractItemView*>(object());
}

bool GridAccessible::isTable() const {
    return qobject_cast<QTableView*>(object()) != nullptr;
}

QHeaderView* GridAccessible::header(Qt::Orientation orientation) const {
    auto* table = qobject_cast<QTableView*>(object());
    if (table == nullptr) {
        return nullptr;
    }
    return orientation == Qt::Horizontal ? table->horizontalHeader() : table->verticalHeader();
}

// Returns an invalid index for any position outside the model's current rows and columns; for a
// list, the single column maps to the view's modelColumn.
QModelIndex GridAccessible::modelIndex(int row, int column) const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || grid->model() == nullptr || row < 0 || row >= rowCount() || column < 0 ||
        column >= columnCount()) {
        return {};
    }
    auto* list = qobject_cast<QListView*>(grid);
    const int modelColumn = list != nullptr ? list->modelColumn() : column;
    return grid->model()->index(row, modelColumn, grid->rootIndex());
}

// Example with 3 columns: cell (0,0) is 1*4+0+1 = 5, header section 2, that is (-1,2), gives 3,
// and the header of row 1, that is (1,-1), gives 8. For a list the column is ignored and the child
// index is the row.
int GridAccessible::childIndex(int row, int column) const {
    if (!isTable()) {
        return row;
    }
    return (row + 1) * (columnCount() + 1) + column + 1;
}

// Only tables have headers; a list answers null.
QAccessibleInterface* GridAccessible::headerCell(Qt::Orientation orientation, int section) const {
    if (!isTable()) {
        return nullptr;
    }
    return orientation == Qt::Horizontal ? child(childIndex(-1, section))
                                         : child(childIndex(section, -1));
}

// Reports the current cell only while the view itself has keyboard focus.
QAccessibleInterface* GridAccessible::focusChild() const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || !grid->hasFocus()) {
        return nullptr;
    }
    return cellFor(grid->currentIndex());
}

// x and y are global coordinates. The visible horizontal header is tested first because it lies
// outside the viewport, and a point in the header past the last section yields null.
QAccessibleInterface* GridAccessible::childAt(int x, int y) const {
    QAbstractItemView* grid = view();
    if (grid == nullptr) {
        return nullptr;
    }
    const QPoint global(x, y);
    QHeaderView* top = header(Qt::Horizontal);
    if (top != nullptr && top->isVisible() && top->rect().contains(top->mapFromGlobal(global))) {
        const int section = top->logicalIndexAt(top->mapFromGlobal(global));
        return section < 0 ? nullptr : headerCell(Qt::Horizontal, section);
    }
    // An empty spot gives an invalid index, which cellFor turns into null.
    return cellFor(grid->indexAt(grid->viewport()->mapFromGlobal(global)));
}

int GridAccessible::childCount() const {
    if (!isTable()) {
        return rowCount();
    }
    // With 3 rows and 3 columns this is 4*4 = 16, with the header row and column included.
    return (rowCount() + 1) * (columnCount() + 1);
}

QAccessibleInterface* GridAccessible::child(int index) const {
    if (index < 0 || index >= childCount()) {
        return nullptr;
    }
    // The cache holds ids rather than pointers, so an interface deleted elsewhere comes back as
    // null from accessibleInterface.
    const auto known = m_children.constFind(index);
    if (known != m_children.constEnd()) {
        // A cell keeps its model index as rows come and go, so one made before a change the
        // view did not announce may now stand somewhere else.
        QAccessibleInterface* made = QAccessible::accessibleInterface(known.value());
        if (made != nullptr && made->isValid() && indexOfChild(made) == index) {
            return made;
        }
        // A stale entry is dropped before a new child is made for this index.
        QAccessible::deleteAccessibleInterface(known.value());
        m_children.erase(known);
    }
    QAccessibleInterface* made = makeChild(index);
    if (made != nullptr) {
        // Registration hands the interface to QAccessible and returns the id that is cached.
        m_children.insert(index, QAccessible::registerAccessibleInterface(made));
    }
    return made;
}

QAccessibleInterface* GridAccessible::makeChild(int index) const {
    if (!isTable()) {
        return new GridCellAccessible(view(), modelIndex(index, 0), QAccessible::ListItem);
    }
    // Reverses childIndex: with 3 columns, index 9 gives row 9/4-1 = 1 and column 9%4-1 = 0. A
    // negative row means a horizontal header, and a negative column means a vertical one.
    const int row = index / (columnCount() + 1) - 1;
    const int column = index % (columnCount() + 1) - 1;
    if (row < 0) {
        return new GridHeaderAccessible(view(), Qt::Horizontal, column);
    }
    if (column < 0) {
        return new GridHeaderAccessible(view(), Qt::Vertical, row);
    }
    return new GridCellAccessible(view(), modelIndex(row, column), QAccessible::Cell);
}

// Rejects indexes from another model, or under a parent other than the view's root, since they
// have no child here.
QAccessibleInterface* GridAccessible::cellFor(const QModelIndex& index) const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || !index.isValid() || index.model() != grid->model() ||
        index.parent() != grid->rootIndex()) {
        return nullptr;
    }
    return child(childIndex(index.row(), isTable() ? index.column() : 0));
}

// Only cells that offer a table cell interface and belong to this table get a position;
// tableCellInterface is not const, hence the const_cast.
int GridAccessible::indexOfChild(const QAccessibleInterface* child) const {
    auto* asked = const_cast<QAccessibleInterface*>(child);
    QAccessibleTableCellInterface* cell = asked != nullptr ? asked->tableCellInterface() : nullptr;
    if (cell == nullptr || !asked->isValid() || cell->table() != this) {
        return -1;
    }
    return childIndex(cell->rowIndex(), cell->columnIndex());
}

// Lets clients reach this object's QAccessibleTableInterface methods.
void* GridAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TableInterface) {
        return static_cast<QAccessibleTableInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

// No caption or summary is offered.
QAccessibleInterface* GridAccessible::caption() const {
    return nullptr;
}

QAccessibleInterface* GridAccessible::summary() const {
    return nullptr;
}

// An in-range position goes through cellFor, so the cached child is reused.
QAccessibleInterface* GridAccessible::cellAt(int row, int column) const {
    const QModelIndex index = modelIndex(row, column);
    if (index.isValid()) {
        return cellFor(index);
    }
    // Screen readers reach a column's header through the cell of its first row; with no rows
    // the header answers for itself, so the caption is still read.
    if (row == 0 && rowCount() == 0 && column >= 0 && column < columnCount()) {
        return headerCell(Qt::Horizontal, column);
    }
    return nullptr;
}

int GridAccessible::selectedCellCount() const {
    return GridSelection::indexes(view()).size();
}

QList<QAccessibleInterface*> GridAccessible::selectedCells() const {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : GridSelection::indexes(view())) {
        if (QAccessibleInterface* cell = cellFor(index)) {
            cells << cell;
        }
    }
    return cells;
}

QString GridAccessible::headerText(Qt::Orientation orientation, int section) const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || grid->model() == nullptr || section < 0) {
        return {};
    }
    return grid->model()->headerData(section, orientation, Qt::DisplayRole).toString();
}

QString GridAccessible::columnDescription(int column) const {
    if (column < 0 || column >= columnCount() || !isTable()) {
        return {};
    }
    return headerText(Qt::Horizontal, column);
}

QString GridAccessible::rowDescription(int row) const {
    if (row < 0 || row >= rowCount() || !isTable()) {
        return {};
    }
    return headerText(Qt::Vertical, row);
}

int GridAccessible::selectedColumnCount() const {
    return selectedColumns().size();
}

int GridAccessible::selectedRowCount() const {
    return selectedRows().size();
}

int GridAccessible::columnCount() const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || grid->model() == nullptr) {
        return 0;
    }
    // A list presents one column, whatever the model holds.
    return isTable() ? grid->model()->columnCount(grid->rootIndex()) : 1;
}

int GridAccessible::rowCount() const {
    QAbstractItemView* grid = view();
    if (grid == nullptr || grid->model() == nullptr) {
        return 0;
    }
    return grid->model()->rowCount(grid->rootIndex());
}

QList<int> GridAccessible::selectedColumns() const {
    return GridSelection::columns(view());
}

QList<int> GridAccessible::selectedRows() const {
    return GridSelection::rows(view());
}

bool GridAccessible::isColumnSelected(int column) const {
    return selectedColumns().contains(column);
}

bool GridAccessible::isRowSelected(int row) const {
    return selectedRows().contains(row);
}

// A row is selected through its first cell with horizontal orientation, and a column through the
// first row's cell with vertical orientation; a position out of range passes an invalid index.
bool GridAccessible::selectRow(int row) {
    return GridSelection::change(view(), modelIndex(row, 0), Qt::Horizontal, true);
}

bool GridAccessible::selectColumn(int column) {
    return GridSelection::change(view(), modelIndex(0, column), Qt::Vertical, true);
}

bool GridAccessible::unselectRow(int row) {
    return GridSelection::change(view(), modelIndex(row, 0), Qt::Horizontal, false);
}

bool GridAccessible::unselectColumn(int column) {
    return GridSelection::change(view(), modelIndex(0, column), Qt::Vertical, false);
}

void GridAccessible::modelChange(QAccessibleTableModelChangeEvent* event) {
    Q_UNUSED(event);  // any change can move every cell's child index, so all are made afresh
    forgetChildren();
}

void GridAccessible::forgetChildren() {
    // The cache is swapped for an empty one before the ids are deleted, so the member never holds
    // an id that is being deleted.
    const QHash<int, QAccessible::Id> made = std::exchange(m_children, {});
    for (const QAccessible::Id id : made) {
        QAccessible::deleteAccessibleInterface(id);
    }
}
