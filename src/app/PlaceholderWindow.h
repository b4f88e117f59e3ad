#pragma once

#include <QDialog>

// A window that exists from start-up with its caption while its content is still to come.
class PlaceholderWindow : public QDialog {
    Q_OBJECT
  public:
    PlaceholderWindow(const QString& objectName, const QString& caption, QWidget* parent = nullptr);
};
