#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

#include "compose/ItemChooser.h"

class QListWidget;
class QPushButton;

// The selection dialog: a check list with "Select all", "Invert selection", "Add selected",
// "Add ALL" and "Cancel". Created once and reused; its place on screen is kept under
// kLayoutName by the window layouts.
class TfrmSelectFromList : public QDialog, public ItemChooser {
    Q_OBJECT
  public:
    static inline const QString kLayoutName = QStringLiteral("SelectForm");

    explicit TfrmSelectFromList(QWidget* parent = nullptr);

    // Fills the list, every item checked.
    void setItems(const QStringList& items);
    // Indices of the checked items, in list order.
    QList<int> checkedItems() const;
    // Shows the dialog modally over `items`: the checked indices after "Add selected" or
    // "Add ALL", nothing after "Cancel".
    std::optional<QList<int>> Choose(const QStringList& items) override;

    QListWidget* list() const { return lbItems; }

  private:
    void bnSelectAllClick();
    void bnInvertClick();
    void bnAddAllClick();
    void setAllChecked();

    QListWidget* lbItems;
    QPushButton* bnSelectAll;
    QPushButton* bnInvert;
    QPushButton* bnAddSelected;
    QPushButton* bnAddAll;
    QPushButton* bnCancel;
};
