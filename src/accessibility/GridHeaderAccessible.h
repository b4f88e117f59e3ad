#pragma once

#include <QAccessibleInterface>
#include <QAccessibleTableCellInterface>
#include <QPointer>

class QAbstractItemView;
class QHeaderView;

// One heading of a table: a column's caption (Horizontal), a row's label (Vertical), or, with
// section -1, the corner where the two header bars meet. A column heading is its own column
// header, so a screen reader that reaches headings through cells reads it in a grid with no rows.
class GridHeaderAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
  public:
    GridHeaderAccessible(QAbstractItemView* view, Qt::Orientation orientation, int section);

    bool isValid() const override;
    QObject* object() const override;
    QWindow* window() const override;
    QAccessibleInterface* childAt(int x, int y) const override;
    QAccessibleInterface* parent() const override;
    QAccessibleInterface* child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface* table() const override;

  private:
    QHeaderView* bar() const;
    bool isCorner() const;

    QPointer<QAbstractItemView> m_view;
    Qt::Orientation m_orientation;
    int m_section;
};
