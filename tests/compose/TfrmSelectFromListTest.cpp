/*
 * Tests TfrmSelectFromList, a checklist dialog: its button captions, Select all, Invert and Add
 * selected, and Choose. Choose runs the dialog modally and returns the checked row indexes, or
 * nullopt on cancel. Buttons are found by object name and clicked with QTest, so their real
 * connections run.
 */
#include <gtest/gtest.h>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "compose/TfrmSelectFromList.h"

namespace {

QPushButton* button(TfrmSelectFromList& form, const char* name) {
    return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

void click(TfrmSelectFromList& form, const char* name) {
    QTest::mouseClick(button(form, name), Qt::LeftButton);
}

TEST(TfrmSelectFromList, ButtonsCheckInvertAndClose) {
    TfrmSelectFromList form;
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Select"));
    EXPECT_EQ(button(form, "bnAddSelected")->text(), QStringLiteral("Add selected"));
    EXPECT_EQ(button(form, "bnAddAll")->text(), QStringLiteral("Add ALL"));
    EXPECT_EQ(button(form, "bnSelectAll")->text(), QStringLiteral("Select all"));
    EXPECT_EQ(button(form, "bnInvert")->text(), QStringLiteral("Invert selection"));
    EXPECT_EQ(button(form, "bnCancel")->text(), QStringLiteral("Cancel"));
    form.setItems({"1. a", "2. b", "3. c"});
    form.show();
    // setItems starts with every item checked.
    EXPECT_EQ(form.checkedItems(), (QList<int>{0, 1, 2}));
    form.list()->item(1)->setCheckState(Qt::Unchecked);
    // With item 1 unchecked, Invert leaves only item 1 checked.
    click(form, "bnInvert");
    EXPECT_EQ(form.checkedItems(), (QList<int>{1}));
    click(form, "bnSelectAll");
    EXPECT_EQ(form.checkedItems(), (QList<int>{0, 1, 2}));
    form.list()->item(0)->setCheckState(Qt::Unchecked);
    // Add selected accepts the dialog and keeps the current checks, 1 and 2.
    click(form, "bnAddSelected");
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(form.checkedItems(), (QList<int>{1, 2}));
}

TEST(TfrmSelectFromList, ChooseGivesTheCheckedItemsOrNothing) {
    TfrmSelectFromList form;
    QTimer::singleShot(0, &form, [&] {
        form.list()->item(0)->setCheckState(Qt::Unchecked);
        // Add ALL returns every row even though item 0 was unchecked.
        click(form, "bnAddAll");
    });
    EXPECT_EQ(form.Choose({"1. a", "2. b"}), (QList<int>{0, 1}));
    QTimer::singleShot(0, &form, [&] { click(form, "bnCancel"); });
    // Cancel gives nullopt rather than an empty list.
    EXPECT_EQ(form.Choose({"1. a"}), std::nullopt);
}

}  // namespace
