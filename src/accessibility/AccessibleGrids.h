#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Gives the program's grids and lists (every QTableView and QListView, subclasses included) our
// own screen-reader interface, which reads everything from the model and answers a question
// about a cell that is not there with the column's header or with nothing, never with a warning.
class AccessibleGrids {
  public:
    // Call once, before the QApplication is built: Qt's own widget factory, installed by the
    // application, would otherwise answer first for a plain QTableView or QListView.
    static void install();
    static QAccessibleInterface* create(const QString& className, QObject* object);
};
