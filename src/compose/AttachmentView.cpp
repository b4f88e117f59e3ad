/*
 * Rebuilds the attachment list widget from the field text, giving each path an item with its
 * file's icon, its caption, and the full path as tooltip.
 */
#include "compose/AttachmentView.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QListWidget>

#include "compose/AttachmentList.h"

void AttachmentView::refresh(QListWidget* view, const QString& fieldText) {
    view->clear();
    const QFileIconProvider icons;
    for (const QString& path : AttachmentList::paths(fieldText)) {
        auto* item = new QListWidgetItem(icons.icon(QFileInfo(path)),
                                         AttachmentList::itemCaption(path), view);
        item->setToolTip(path);
    }
}
