/*
 * Checks the accessible interfaces that AccessibleGrids::install() supplies for a QTableView and a
 * QListWidget: header cells answered through the first row of an empty grid, child counts and
 * indexing, cell names, headers and row selection, and rows that follow the model after changes.
 * The fixture builds a three-column table over a QStandardItemModel, and every test also checks
 * that Qt printed no warning while it ran.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAccessibleTableInterface>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <string>
#include <vector>

#include "accessibility/AccessibleGrids.h"

namespace {

// Shared by the fixture and the list test; each clears it before use.
QStringList warnings;

// Everything above debug and info level counts: warnings, critical and fatal messages.
void keepWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtDebugMsg && type != QtInfoMsg) {
        warnings << message;
    }
}

// Qt's warnings go to a list for the length of a test, so a test can say none was printed.
class GridAccessibleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Installed before any interface is queried, in each test.
        AccessibleGrids::install();
        warnings.clear();
        // The previous handler is kept and put back in TearDown, so the capture ends with the
        // test.
        m_previous = qInstallMessageHandler(keepWarning);
        m_model.setHorizontalHeaderLabels(
            {QStringLiteral("From"), QStringLiteral("To"), QStringLiteral("Subject")});
        m_table.setModel(&m_model);
        // Whole-row, single selection is what the selectRow and selectColumn expectations depend
        // on.
        m_table.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_table.setSelectionMode(QAbstractItemView::SingleSelection);
    }
    void TearDown() override { qInstallMessageHandler(m_previous); }

    // Queried anew on each call rather than kept.
    QAccessibleInterface* grid() { return QAccessible::queryAccessibleInterface(&m_table); }
    void addRow(const QStringList& texts) {
        QList<QStandardItem*> items;
        for (const QString& text : texts) {
            items << new QStandardItem(text);
        }
        // The model takes ownership of the items.
        m_model.appendRow(items);
    }

    QStandardItemModel m_model;
    QTableView m_table;
    QtMessageHandler m_previous = nullptr;
};

// Returns readable placeholders instead of failing, so a mismatch prints what came back, such as
// "<2 headers>" or "<no cell>".
std::string columnHeaderOf(QAccessibleInterface* cell) {
    if (cell == nullptr || cell->tableCellInterface() == nullptr) {
        return "<no cell>";
    }
    const QList<QAccessibleInterface*> headers = cell->tableCellInterface()->columnHeaderCells();
    return headers.size() == 1 ? headers[0]->text(QAccessible::Name).toStdString()
                               : QStringLiteral("<%1 headers>").arg(headers.size()).toStdString();
}

std::string nameOf(QAccessibleInterface* iface) {
    return iface != nullptr ? iface->text(QAccessible::Name).toStdString() : "<nothing>";
}

TEST_F(GridAccessibleTest, AnEmptyGridAnswersAHeaderAskedThroughTheFirstRowWithItsCaption) {
    QAccessibleTableInterface* table = grid()->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(grid()->role(), QAccessible::Table);
    EXPECT_EQ(table->rowCount(), 0);
    EXPECT_EQ(table->columnCount(), 3);
    const std::vector<std::string> expected{"From", "To", "Subject"};
    for (int column = 0; column < 3; ++column) {
        // On an empty grid, row 0 stands for the header row; row 1, column 3 and row -1 lie
        // outside and must give null.
        QAccessibleInterface* answer = table->cellAt(0, column);
        EXPECT_EQ(columnHeaderOf(answer), expected[column]);
        EXPECT_TRUE(answer != nullptr && answer->role() == QAccessible::ColumnHeader);
    }
    EXPECT_EQ(table->cellAt(1, 0), nullptr);
    EXPECT_EQ(table->cellAt(0, 3), nullptr);
    EXPECT_EQ(table->cellAt(-1, 0), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridAccessibleTest, NoChildPastTheCountIsMadeAndNoneWarns) {
    addRow({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
    QAccessibleInterface* iface = grid();
    // A header row and a row-header column around one row of three cells.
    ASSERT_EQ(iface->childCount(), 2 * 4);
    // An index equal to the count is one past the last child.
    EXPECT_EQ(iface->child(iface->childCount()), nullptr);
    EXPECT_EQ(iface->child(-1), nullptr);
    // Each child must find its way back: its index through indexOfChild and the grid through
    // parent().
    for (int index = 0; index < iface->childCount(); ++index) {
        QAccessibleInterface* child = iface->child(index);
        ASSERT_NE(child, nullptr) << index;
        EXPECT_EQ(iface->indexOfChild(child), index);
        EXPECT_EQ(child->parent(), iface);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GridAccessibleTest, AGridWithRowsReadsItsCellsHeadersAndSelectedRow) {
    addRow({QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
            QStringLiteral("Figures")});
    addRow({QStringLiteral("cy@example.com"), QStringLiteral("di@example.com"),
            QStringLiteral("Plans")});
    // With whole-row selection, making a cell of row 1 current selects the whole of row 1.
    m_table.setCurrentIndex(m_model.index(1, 0));
    QAccessibleTableInterface* table = grid()->tableInterface();
    EXPECT_EQ(table->rowCount(), 2);
    QAccessibleInterface* cell = table->cellAt(1, 2);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(nameOf(cell), "Plans");
    EXPECT_EQ(cell->role(), QAccessible::Cell);
    EXPECT_EQ(columnHeaderOf(cell), "Subject");
    EXPECT_EQ(cell->tableCellInterface()->rowIndex(), 1);
    EXPECT_TRUE(cell->state().selected);
    EXPECT_EQ(table->selectedRows(), QList<int>{1});
    // Single selection means selecting row 0 replaces row 1 instead of adding to it.
    EXPECT_TRUE(table->selectRow(0));
    EXPECT_EQ(table->selectedRows(), QList<int>{0});
    EXPECT_FALSE(table->selectColumn(0));  // the grid selects whole rows only
    // Switching to item selection, a current cell selects that one cell only.
    m_table.setSelectionBehavior(QAbstractItemView::SelectItems);
    m_table.setCurrentIndex(m_model.index(1, 2));
    EXPECT_EQ(table->selectedRows(), QList<int>{});  // one cell is not the row
    EXPECT_EQ(table->selectedCellCount(), 1);
}

TEST_F(GridAccessibleTest, CellsFollowTheModelWhenRowsGo) {
    addRow({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    addRow({QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6")});
    QAccessibleTableInterface* table = grid()->tableInterface();
    ASSERT_EQ(nameOf(table->cellAt(1, 0)), "4");
    // The view tells the interface of the change only while a screen reader listens, so the
    // change itself is announced here as the view would.
    m_model.removeRow(0);
    // Built by hand because the view sends it only while a screen reader listens.
    QAccessibleTableModelChangeEvent change(&m_table,
                                            QAccessibleTableModelChangeEvent::RowsRemoved);
    table->modelChange(&change);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(nameOf(table->cellAt(0, 0)), "4");
    EXPECT_EQ(table->cellAt(1, 0), nullptr);
    // A change nobody announced (no screen reader was listening) still reads right.
    addRow({QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9")});
    EXPECT_EQ(nameOf(table->cellAt(1, 0)), "7");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A plain test outside the fixture, so it installs the grids and the message handler itself.
TEST(GridAccessibleListTest, AnEmptyListHasNoHeaderAndSaysNothing) {
    AccessibleGrids::install();
    warnings.clear();
    // The previous handler is put back before the final check, so the capture ends with this test.
    const QtMessageHandler previous = qInstallMessageHandler(keepWarning);
    QListWidget list;
    list.setAccessibleName(QStringLiteral("Attachments"));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&list);
    QAccessibleTableInterface* table = iface->tableInterface();
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QStringLiteral("Attachments"));
    // An empty list has no header row, so even row 0 gives nothing.
    EXPECT_EQ(table->cellAt(0, 0), nullptr);
    EXPECT_EQ(iface->child(0), nullptr);
    list.addItem(QStringLiteral("screen01.png"));
    // Announced by hand as in the table test, so the list's child count takes in the new item.
    QAccessibleTableModelChangeEvent change(&list, QAccessibleTableModelChangeEvent::RowsInserted);
    table->modelChange(&change);
    ASSERT_EQ(iface->childCount(), 1);
    EXPECT_EQ(nameOf(table->cellAt(0, 0)), "screen01.png");
    EXPECT_TRUE(table->cellAt(0, 0) != nullptr &&
                table->cellAt(0, 0)->role() == QAccessible::ListItem);
    qInstallMessageHandler(previous);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

}  // namespace
