#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class QListWidget;
class QPushButton;

// The selection dialog: a check list with "Select all", "Invert selection", "Add selected",
// "Add ALL" and "Cancel". Created once and reused; its place on screen is kept under
// kLayoutName by whoever sets the layout hooks.
class TfrmSelectFromList : public QDialog {
    Q_OBJECT
  public:
    static inline const QString kLayoutName = QStringLiteral("SelectForm");

    explicit TfrmSelectFromList(QWidget* parent = nullptr);

    // Fills the list, every item checked.
    void SetItems(const QStringList& items);
    // Indices of the checked items, in list order.
    QList<int> CheckedItems() const;
    // Shows the dialog modally over `items`: the checked indices after "Add selected" or
    // "Add ALL", nothing after "Cancel".
    std::optional<QList<int>> Choose(const QStringList& items);

    QListWidget* List() const { return lbItems; }

    // Called before the dialog shows and after it closes, to put back and remember its
    // position and size. Unset: the window system places it.
    std::function<void(QWidget&)> restoreLayout;
    std::function<void(QWidget&)> saveLayout;

  private:
    void bnSelectAllClick();
    void bnInvertClick();
    void bnAddAllClick();
    void SetAllChecked();

    QListWidget* lbItems;
    QPushButton* bnSelectAll;
    QPushButton* bnInvert;
    QPushButton* bnAddSelected;
    QPushButton* bnAddAll;
    QPushButton* bnCancel;
};
