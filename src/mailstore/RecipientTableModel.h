#pragma once

#include <QSqlError>
#include <QSqlTableModel>

// The Recipient table for the address book's grid: the "Selected" column as a check box that
// writes the row at once, and the captions "Selected", "Name" and "Address".
class RecipientTableModel : public QSqlTableModel {
    Q_OBJECT
  public:
    enum Column { ID = 0, Name = 1, Address = 2, Selected = 3 };

    RecipientTableModel(const QSqlDatabase& db, QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // A real row at the end, unticked and empty, which the grid's edits then fill in; the
    // engine's error when it could not be written.
    QSqlError addBlankRow();
    // The model calls a table it could not read "not found" and drops the engine's result
    // code; reading the table once more gets the engine's own account, such as a lock.
    QSqlError engineError(const QSqlError& modelError) const;

  private:
    bool m_writingTick = false;
};
