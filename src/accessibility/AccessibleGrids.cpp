/*
 * Installs a factory for Qt's accessibility system that answers any QTableView or QListView,
 * subclasses included, with a new GridAccessible, and returns null for every other object so that
 * other factories are asked.
 */
#include "accessibility/AccessibleGrids.h"

#include <QAccessible>
#include <QListView>
#include <QTableView>

#include "accessibility/GridAccessible.h"

void AccessibleGrids::install() {
    QAccessible::installFactory(&AccessibleGrids::create);
}

QAccessibleInterface* AccessibleGrids::create(const QString& className, QObject* object) {
    Q_UNUSED(className);  // the object's type decides, so subclasses are answered at once
    auto* view = qobject_cast<QAbstractItemView*>(object);
    if (view == nullptr || (!qobject_cast<QTableView*>(view) && !qobject_cast<QListView*>(view))) {
        return nullptr;
    }
    return new GridAccessible(view);
}
