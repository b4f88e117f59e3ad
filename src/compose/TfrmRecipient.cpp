/*
 * Shows the Recipient table for editing and ticking, and returns the ticked addresses when OK is
 * pressed. openTable builds a RecipientTableModel when it needs one, links it to the grid, and
 * links it to the Name and Email edits through a QDataWidgetMapper. The current row is kept in
 * m_row so that the grid returns to it after each re-read. Navigator buttons go through
 * navigate(), which first posts pending edits, except for cancel. Closing the dialog always posts
 * too. Every database failure is turned into a ShotwireError by fail(), so callers see one
 * exception type.
 */
#include "compose/TfrmRecipient.h"

#include <QDataWidgetMapper>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlRecord>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "mailstore/RecipientTableModel.h"
#include "mailstore/StoreError.h"
#include "mailstore/StoreFailure.h"
#include "mailstore/TSWDM.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

// One navigator tool button; name is the object name and also the action key that navigate()
// compares against.
struct NavigatorButton {
    const char* name;
    const char* text;
    const char* hint;
};

// The record navigator: first, previous, next, last, insert, delete, edit, post, cancel,
// refresh.
constexpr NavigatorButton kNavigator[] = {
    {"bnFirst", "|<", "First record"},  {"bnPrior", "<", "Prior record"},
    {"bnNext", ">", "Next record"},     {"bnLast", ">|", "Last record"},
    {"bnInsert", "+", "Insert record"}, {"bnDelete", "-", "Delete record"},
    {"bnEdit", "^", "Edit record"},     {"bnPost", "\u2713", "Post edit"},
    {"bnCancel", "x", "Cancel edit"},   {"bnRefresh", "\u21bb", "Refresh data"},
};

// The address columns' width in the table: longer text would not fit the stored field.
constexpr int kFieldLength = 30;

}  // namespace

TfrmRecipient::TfrmRecipient(TSWDM& store, QWidget* parent)
    : QDialog(parent),
      m_store(store),
      m_grid(new QTableView(this)),
      m_edName(new QLineEdit(this)),
      m_edEmail(new QLineEdit(this)),
      m_mapper(new QDataWidgetMapper(this)) {
    setObjectName(QStringLiteral("frmRecipient"));
    setWindowTitle(QStringLiteral("Add email recipients"));
    auto* top = new QHBoxLayout;
    buildNavigator(top);
    top->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bnOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("bnCancelDialog"));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    top->addWidget(ok);
    top->addWidget(cancel);

    m_grid->setObjectName(QStringLiteral("grdRecipients"));
    m_grid->setAccessibleName(QStringLiteral("Recipients"));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->verticalHeader()->hide();
    m_edName->setObjectName(QStringLiteral("edName"));
    m_edName->setAccessibleName(QStringLiteral("Name"));
    m_edName->setMaxLength(kFieldLength);
    m_edEmail->setObjectName(QStringLiteral("edEmail"));
    m_edEmail->setAccessibleName(QStringLiteral("Email"));
    m_edEmail->setMaxLength(kFieldLength);
    m_mapper->setSubmitPolicy(QDataWidgetMapper::AutoSubmit);

    auto* fields = new QGridLayout;
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setBuddy(m_edName);
    auto* emailLabel = new QLabel(QStringLiteral("Email"), this);
    emailLabel->setBuddy(m_edEmail);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(m_edName, 0, 1);
    fields->addWidget(emailLabel, 1, 0);
    fields->addWidget(m_edEmail, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_grid, 1);
    layout->addLayout(fields);
    resize(420, 320);
}

TfrmRecipient::~TfrmRecipient() = default;

void TfrmRecipient::buildNavigator(QHBoxLayout* row) {
    for (const NavigatorButton& b : kNavigator) {
        auto* button = new QToolButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        button->setText(QString::fromUtf8(b.text));
        button->setToolTip(QString::fromLatin1(b.hint));
        button->setAccessibleName(QString::fromLatin1(b.hint));
        const QString action = QString::fromLatin1(b.name);
        // The object name is captured as the action, so the button's name and navigate's string
        // tests must stay identical.
        connect(button, &QToolButton::clicked, this, [this, action] { navigate(action); });
        row->addWidget(button);
    }
}

bool TfrmRecipient::openTable() {
    if (!m_store.isUsable()) {
        // Tells the user here, so a false return needs no further message.
        m_store.prompts().error(m_store.unavailableText());
        return false;
    }
    // A model that could not read the table's columns never reads them again; a new one does.
    if (!m_model || m_model->record().isEmpty() ||
        m_model->database().connectionName() != m_store.database().handle().connectionName()) {
        // The new model is set on the grid and the mapper before the old one is deleted, so
        // neither holds a dangling pointer.
        auto* model = new RecipientTableModel(m_store.database().handle(), this);
        m_grid->setModel(model);
        m_mapper->setModel(model);
        m_mapper->addMapping(m_edName, RecipientTableModel::Name);
        m_mapper->addMapping(m_edEmail, RecipientTableModel::Address);
        connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this](const QModelIndex& current) {
                    m_mapper->setCurrentModelIndex(current);
                    if (current.isValid()) {
                        m_row = current.row();
                    }
                });
        // Writing re-reads the table; the grid stays on the row the user was on.
        connect(model, &QAbstractItemModel::modelReset, this, [this] { moveTo(m_row); });
        delete std::exchange(m_model, model);
        // Hiding the ID and moving the tick column first are done only when a model is built,
        // because they belong to that model's columns.
        m_grid->hideColumn(RecipientTableModel::ID);
        m_grid->horizontalHeader()->moveSection(RecipientTableModel::Selected, 0);
    }
    // A failed select throws, so the moveTo(0) and the true below are reached only with the rows
    // loaded.
    if (!m_model->select()) {
        fail(m_model->lastError());
    }
    moveTo(0);
    return true;
}

void TfrmRecipient::fail(QSqlError error) const {
    if (m_model) {
        // The model's engineError is used when one exists, so the message can be based on the
        // model's own error report.
        error = m_model->engineError(error);
    }
    throw ShotwireError(StoreFailure::describe(error, m_store.dataFolder()));
}

void TfrmRecipient::post() {
    if (m_model) {
        // Pushes the edits' text into the model now instead of waiting for focus to leave an edit.
        // The table is written only when something changed.
        m_mapper->submit();
        if (m_model->isDirty() && !m_model->submitAll()) {
            fail(m_model->lastError());
        }
    }
}

void TfrmRecipient::done(int result) {
    // When posting throws, the exception leaves before QDialog::done, so the dialog stays open.
    post();
    QDialog::done(result);
}

std::optional<QStringList> TfrmRecipient::chooseRecipients(QWidget*) {
    // A window of its own that lives until exit, centred on the screen; not reparented.
    if (!openTable() || exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    try {
        return m_store.tickedAddresses();
    } catch (const StoreError& e) {
        // fail never returns, so no value is needed after it.
        fail(e.sqlError());
    }
}

void TfrmRecipient::ClearRecipients() {
    if (!m_store.isUsable()) {
        // Returns silently, unlike openTable: "New" just skips the address book when the store
        // cannot be used.
        return;
    }
    try {
        m_store.clearRecipientTicks();
    } catch (const StoreError& e) {
        fail(e.sqlError());
    }
    if (m_model) {
        // Re-reading shows the cleared ticks if the dialog has been opened before; with no model
        // yet, nothing is shown.
        m_model->select();
    }
}

int TfrmRecipient::currentRow() const {
    return m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() : -1;
}

void TfrmRecipient::moveTo(int row) {
    if (!m_model || m_model->rowCount() == 0) {
        return;
    }
    // With 5 rows, 7 becomes 4 and -1 becomes 0, so Prior on the first row and Next on the last
    // stay in place.
    row = std::clamp(row, 0, m_model->rowCount() - 1);
    m_grid->setCurrentIndex(m_model->index(row, RecipientTableModel::Name));
    // The mapper is set directly, because setting the grid's index may not change the current row
    // and so may not fire the currentRowChanged handler.
    m_mapper->setCurrentIndex(row);
}

void TfrmRecipient::navigate(const QString& action) {
    if (!m_model) {
        return;
    }
    // The row is read before posting, because writing re-reads the table and resets the grid.
    const int row = currentRow();
    // Cancel skips the post, so the edits it is meant to discard are not written first.
    if (action != QLatin1String("bnCancel")) {
        post();
    }
    if (action == QLatin1String("bnFirst")) {
        moveTo(0);
    } else if (action == QLatin1String("bnPrior")) {
        moveTo(row - 1);
    } else if (action == QLatin1String("bnNext")) {
        moveTo(row + 1);
    } else if (action == QLatin1String("bnLast")) {
        moveTo(m_model->rowCount() - 1);
    } else if (action == QLatin1String("bnInsert")) {
        // A real row at once, unticked, which the two edits then fill in.
        const QSqlError error = m_model->addBlankRow();
        if (error.isValid()) {
            fail(error);
        }
        // Moves to the last row, where the model is expected to place the new blank row.
        moveTo(m_model->rowCount() - 1);
        m_edName->setFocus();
    } else if (action == QLatin1String("bnDelete")) {
        if (row >= 0 && m_store.prompts().confirm(QStringLiteral("Delete record?"))) {
            // The row is removed and the table written at once; moveTo(row) then lands on the row
            // that moved up, or on the new last row.
            m_model->removeRow(row);
            if (!m_model->submitAll()) {
                fail(m_model->lastError());
            }
            moveTo(row);
        }
    } else if (action == QLatin1String("bnEdit")) {
        m_edName->setFocus();
    } else if (action == QLatin1String("bnCancel")) {
        m_mapper->revert();
        m_model->revertAll();
    } else if (action == QLatin1String("bnRefresh")) {
        m_model->select();
        // A refresh keeps the user's place, clamped if rows disappeared.
        moveTo(row);
    }
}
