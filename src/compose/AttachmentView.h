#pragma once

#include <QString>

class QListWidget;

// The small list beside the "&Attachments:" field: one item per path with its file type's
// icon and its size.
class AttachmentView {
  public:
    static void refresh(QListWidget* view, const QString& fieldText);
};
