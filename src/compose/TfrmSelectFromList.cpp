/*
 * Lets the user tick a subset of given strings and returns the indices of the ticked ones.
 * Choose() fills the list with every item ticked, runs the dialog modally, and gives the ticked
 * indices on "Add selected", every index on "Add ALL", and nothing on Cancel or close. "Select
 * all" and "Invert selection" change only the ticks, not the list widget's selection.
 */
#include "compose/TfrmSelectFromList.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* button(const QString& caption, const QString& name, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    // With auto-default off, Enter goes only to bnAddSelected, the default button, and not to
    // whichever button has focus.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TfrmSelectFromList::TfrmSelectFromList(QWidget* parent)
    : QDialog(parent),
      lbItems(new QListWidget(this)),
      bnSelectAll(button(QStringLiteral("Select all"), QStringLiteral("bnSelectAll"), this)),
      bnInvert(button(QStringLiteral("Invert selection"), QStringLiteral("bnInvert"), this)),
      bnAddSelected(button(QStringLiteral("Add selected"), QStringLiteral("bnAddSelected"), this)),
      bnAddAll(button(QStringLiteral("Add ALL"), QStringLiteral("bnAddAll"), this)),
      bnCancel(button(QStringLiteral("Cancel"), QStringLiteral("bnCancel"), this)) {
    // kLayoutName is used as the dialog's object name.
    setObjectName(kLayoutName);
    setWindowTitle(QStringLiteral("Select"));
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setAccessibleName(QStringLiteral("Items to choose from"));
    // Enter accepts with the current ticks.
    bnAddSelected->setDefault(true);

    auto* selection = new QHBoxLayout;
    selection->addWidget(bnSelectAll);
    selection->addWidget(bnInvert);
    selection->addStretch();
    auto* closing = new QHBoxLayout;
    closing->addStretch();
    closing->addWidget(bnAddSelected);
    closing->addWidget(bnAddAll);
    closing->addWidget(bnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lbItems);
    layout->addLayout(selection);
    layout->addLayout(closing);
    resize(420, 320);

    connect(bnSelectAll, &QPushButton::clicked, this, &TfrmSelectFromList::bnSelectAllClick);
    connect(bnInvert, &QPushButton::clicked, this, &TfrmSelectFromList::bnInvertClick);
    connect(bnAddSelected, &QPushButton::clicked, this, &QDialog::accept);
    connect(bnAddAll, &QPushButton::clicked, this, &TfrmSelectFromList::bnAddAllClick);
    connect(bnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmSelectFromList::setItems(const QStringList& items) {
    lbItems->clear();
    for (const QString& text : items) {
        auto* item = new QListWidgetItem(text, lbItems);
        // The user-checkable flag is what lets a click change the tick box; items start ticked, so
        // accepting at once returns every index.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

QList<int> TfrmSelectFromList::checkedItems() const {
    QList<int> checked;
    for (int i = 0; i < lbItems->count(); ++i) {
        if (lbItems->item(i)->checkState() == Qt::Checked) {
            // Indices in list order match positions in the list given to Choose.
            checked << i;
        }
    }
    return checked;
}

std::optional<QList<int>> TfrmSelectFromList::Choose(const QStringList& items) {
    setItems(items);
    const int result = exec();
    // Anything other than Accepted, such as Cancel or the window's close button, gives nothing; an
    // accept with every box unticked gives an empty list instead.
    if (result != QDialog::Accepted) {
        return std::nullopt;
    }
    return checkedItems();
}

void TfrmSelectFromList::setAllChecked() {
    for (int i = 0; i < lbItems->count(); ++i) {
        lbItems->item(i)->setCheckState(Qt::Checked);
    }
}

void TfrmSelectFromList::bnSelectAllClick() {
    setAllChecked();
}

void TfrmSelectFromList::bnInvertClick() {
    for (int i = 0; i < lbItems->count(); ++i) {
        QListWidgetItem* item = lbItems->item(i);
        // A box in any state other than Checked becomes Checked, so a partly checked box would
        // also end up ticked.
        item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
}

void TfrmSelectFromList::bnAddAllClick() {
    // The ticks are set before accept(), so Choose returns indices 0 to count-1 whatever the user
    // had unticked.
    setAllChecked();
    accept();
}
