#pragma once

#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QHash>
#include <QModelIndex>

class QAbstractItemView;
class QHeaderView;

// A grid or list as a screen reader has it, read from the view's model. Its children are laid
// out as the views number them in their focus and selection events: for a table a header row and
// a row-header column around the data (the corner first), for a list one child per row. Every
// question is bounds-checked, so a grid with no rows answers quietly.
class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
  public:
    explicit GridAccessible(QAbstractItemView* view);
    ~GridAccessible() override;

    QAbstractItemView* view() const;
    bool isTable() const;
    QHeaderView* header(Qt::Orientation orientation) const;
    QModelIndex modelIndex(int row, int column) const;
    // The child that stands for a row and column; -1 on either names a header.
    int childIndex(int row, int column) const;
    QAccessibleInterface* headerCell(Qt::Orientation orientation, int section) const;

    QAccessibleInterface* focusChild() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface* caption() const override;
    QAccessibleInterface* summary() const override;
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int row) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int column) const override;
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int column) override;
    bool unselectRow(int row) override;
    bool unselectColumn(int column) override;
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

  private:
    QAccessibleInterface* makeChild(int index) const;
    QAccessibleInterface* cellFor(const QModelIndex& index) const;
    QString headerText(Qt::Orientation orientation, int section) const;
    void forgetChildren();

    // Children made so far, by child index; the accessibility cache owns them.
    mutable QHash<int, QAccessible::Id> m_children;
};
