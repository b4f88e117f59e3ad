#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// Gives the program's grids and lists (every QTableView and QListView, subclasses included) our
// own screen-reader interface, which reads everything from the model and answers a question
// about a cell that is not there with the column's header or with nothing, never with a warning.
class AccessibleGrids {
  public:
    // Call once, after the QApplication is built: the factory installed last is asked first, so
    // ours then answers before the one Qt's application installs for its own widgets.
    static void install();
    static QAccessibleInterface* create(const QString& className, QObject* object);
};
