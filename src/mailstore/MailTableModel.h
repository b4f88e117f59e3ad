#pragma once

#include <QSqlTableModel>
#include <optional>

#include "mailstore/MailSchema.h"

// Outbox or Sent as the mail grids show it: read-only, in the order the rows were added, the
// "Too" column titled "To" and the size shown as SizeInKB.
class MailTableModel : public QSqlTableModel {
    Q_OBJECT
  public:
    MailTableModel(const QSqlDatabase& database, MailSchema::Table table,
                   QObject* parent = nullptr);

    // The columns the grid shows, in their first order, and their field names ("SizeInKB" for
    // the size).
    static QStringList shownFields();
    // The field name the grid's layout values use for a column; empty for hidden columns.
    QString gridFieldName(int column) const;
    std::optional<qint64> idAt(int row) const;
    // The row holding message id, or -1.
    int rowOf(qint64 id);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

  private:
    int m_sizeColumn = -1;
};
