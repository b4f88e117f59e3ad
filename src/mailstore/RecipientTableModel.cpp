#include "mailstore/RecipientTableModel.h"

#include <QSqlQuery>

#include "mailstore/MailSchema.h"

RecipientTableModel::RecipientTableModel(const QSqlDatabase& db, QObject* parent)
    : QSqlTableModel(parent, db) {
    setTable(MailSchema::name(MailSchema::Table::Recipient));
    // A tick goes to the table at once; the two edits of a row are written together when the
    // row is posted or left, since writing one field re-reads the table under the other.
    setEditStrategy(QSqlTableModel::OnManualSubmit);
    setSort(ID, Qt::AscendingOrder);
    setHeaderData(Name, Qt::Horizontal, QStringLiteral("Name"));
    setHeaderData(Address, Qt::Horizontal, QStringLiteral("Address"));
    setHeaderData(Selected, Qt::Horizontal, QStringLiteral("Selected"));
}

QVariant RecipientTableModel::data(const QModelIndex& index, int role) const {
    if (index.column() != Selected) {
        return QSqlTableModel::data(index, role);
    }
    if (role == Qt::CheckStateRole) {
        return QSqlTableModel::data(index, Qt::EditRole).toBool() ? Qt::Checked : Qt::Unchecked;
    }
    if (role == Qt::DisplayRole || role == Qt::EditRole) {
        return QVariant();
    }
    return QSqlTableModel::data(index, role);
}

bool RecipientTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (index.column() == Selected && role == Qt::CheckStateRole) {
        const bool ticked = value.toInt() == Qt::Checked;
        // The base class writes only editable cells; the tick is edited through its check
        // box, never through a text editor, so the cell is editable just for this write.
        m_writingTick = true;
        const bool written = QSqlTableModel::setData(index, ticked, Qt::EditRole);
        m_writingTick = false;
        return written && submitAll();
    }
    return QSqlTableModel::setData(index, value, role);
}

Qt::ItemFlags RecipientTableModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags flags = QSqlTableModel::flags(index);
    if (index.column() == Selected) {
        flags |= Qt::ItemIsUserCheckable;
        if (!m_writingTick) {
            flags &= ~Qt::ItemIsEditable;
        }
    }
    return flags;
}

QSqlError RecipientTableModel::addBlankRow() {
    QSqlQuery insert(database());
    if (!insert.exec(
            QStringLiteral("INSERT INTO Recipient (Name, Address, Selected) VALUES ('', '', 0)"))) {
        return insert.lastError();
    }
    select();
    return QSqlError();
}

QSqlError RecipientTableModel::engineError(const QSqlError& modelError) const {
    if (!modelError.nativeErrorCode().isEmpty()) {
        return modelError;
    }
    QSqlQuery probe(database());
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM Recipient"))) {
        return probe.lastError();
    }
    return modelError;
}
