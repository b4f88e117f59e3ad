/*
 * Gives the dialog its object name and caption and nothing more.
 */
#include "app/PlaceholderWindow.h"

PlaceholderWindow::PlaceholderWindow(const QString& objectName, const QString& caption,
                                     QWidget* parent)
    : QDialog(parent) {
    setObjectName(objectName);
    setWindowTitle(caption);
}
