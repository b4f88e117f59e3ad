#include "capture/ModalDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QWidget>

int ModalDialogs::CloseAll(const QWidget* keep) {
    int closed = 0;
    QWidget* previous = nullptr;
    while (QWidget* modal = QApplication::activeModalWidget()) {
        // A window that refuses to close would otherwise keep this loop going.
        if (modal == keep || modal == previous) {
            break;
        }
        previous = modal;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            // reject() also ends a message box that has no Cancel button.
            dialog->reject();
        } else {
            modal->close();
        }
        ++closed;
    }
    return closed;
}
