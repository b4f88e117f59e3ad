/*
 * Presents an Outbox or Sent table to the mail grids through QSqlTableModel. The constructor binds
 * the table and looks up the Size column once. data shows that column through SizeInKB, headerData
 * renames the To and Size captions by the names gridFieldName gives, and flags removes editing
 * from every cell. idAt and rowOf map between grid rows and message IDs; rowOf first fetches every
 * pending row, so its search covers the whole table.
 */
#include "mailstore/MailTableModel.h"

#include <QSqlRecord>

#include "mailstore/SizeInKB.h"

MailTableModel::MailTableModel(const QSqlDatabase& database, MailSchema::Table table,
                               QObject* parent)
    : QSqlTableModel(parent, database) {
    setTable(MailSchema::name(table));
    // Edits would stay in the model until submitAll, but flags already refuses editing, so nothing
    // here writes back.
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    // fieldIndex gives -1 when the table has no Size field; no valid column then matches it.
    m_sizeColumn = fieldIndex(QStringLiteral("Size"));
}

QStringList MailTableModel::shownFields() {
    return {QStringLiteral("From"), QStringLiteral("Too"), QStringLiteral("Subject"),
            QStringLiteral("Date"), QStringLiteral("SizeInKB")};
}

QString MailTableModel::gridFieldName(int column) const {
    // The Size column is named SizeInKB rather than Size, matching the text that data shows for
    // it.
    if (column == m_sizeColumn) {
        return QStringLiteral("SizeInKB");
    }
    const QString name = record().fieldName(column);
    // ID and Body are not in shownFields, so they get an empty name, which marks a hidden column.
    return shownFields().contains(name) ? name : QString();
}

std::optional<qint64> MailTableModel::idAt(int row) const {
    if (row < 0 || row >= rowCount()) {
        return std::nullopt;
    }
    // A NULL ID reads as 0, which rowOf could then match.
    return record(row).value(QStringLiteral("ID")).toLongLong();
}

int MailTableModel::rowOf(qint64 id) {
    // The model loads rows in batches. Without fetching them all, a message beyond the loaded rows
    // would give -1.
    while (canFetchMore()) {
        fetchMore();
    }
    for (int row = 0; row < rowCount(); ++row) {
        if (idAt(row) == id) {
            return row;
        }
    }
    return -1;
}

QVariant MailTableModel::data(const QModelIndex& index, int role) const {
    if (index.column() == m_sizeColumn && role == Qt::DisplayRole) {
        // Only the display text changes; EditRole still gives the stored byte count.
        return SizeInKB(QSqlTableModel::data(index, Qt::DisplayRole));
    }
    return QSqlTableModel::data(index, role);
}

QVariant MailTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        const QString name = gridFieldName(section);
        // The caption is chosen by field name, not by position, so it follows the column.
        if (name == QLatin1String("Too")) {
            return QStringLiteral("To");
        }
        if (name == QLatin1String("SizeInKB")) {
            return QStringLiteral("Size");
        }
    }
    return QSqlTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags MailTableModel::flags(const QModelIndex& index) const {
    // Clearing ItemIsEditable on every cell keeps the grid from opening an editor.
    return QSqlTableModel::flags(index) & ~Qt::ItemIsEditable;
}
