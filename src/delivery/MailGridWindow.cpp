/*
 * A modal window over one mail table, outbox or sent. A toolbar with record navigation, a position
 * label, command buttons, cancel, progress and close sits above a splitter holding the grid and a
 * status pane. A bound MailSender drives the status text, the progress bar and whether cancel and
 * close are enabled. While it sends, the grid and navigation are disabled and the window refuses
 * to close. The grid is reread after changes, on activation and after a message is opened, keeping
 * the current message when it still exists.
 */
#include "delivery/MailGridWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "delivery/GridLayoutStore.h"
#include "delivery/MailSender.h"
#include "delivery/MessageOpener.h"
#include "delivery/SendingState.h"
#include "mailstore/MailTableModel.h"
#include "util/DeferredIcon.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

// Starting height in pixels of the grid pane.
constexpr int kSplitterStart = 265;

}  // namespace

MailGridWindow::MailGridWindow(const Parts& parts, TSWDM::MailTable table, const QString& layoutKey,
                               QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      m_store(parts.store),
      m_table(table),
      m_prompts(parts.prompts),
      m_opener(parts.opener),
      m_layout(std::make_unique<GridLayoutStore>(parts.layoutStore, layoutKey)) {
    // Modal, yet built as a top-level window with maximize and close buttons.
    setModal(true);
    setMinimumSize(640, 400);
    buildToolbar();
    buildPanes();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_splitter, 1);
}

MailGridWindow::~MailGridWindow() = default;

void MailGridWindow::buildToolbar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setAccessibleName(QStringLiteral("Toolbar"));
    m_toolbar->setMovable(false);
    buildNavigator();
    m_recordLabel = new QLabel(this);
    m_recordLabel->setObjectName(QStringLiteral("RecordLabel"));
    m_recordLabel->setAccessibleName(QStringLiteral("Record position"));
    m_recordLabel->setMinimumWidth(70);
    m_recordLabel->setAlignment(Qt::AlignCenter);
    m_toolbar->addWidget(m_recordLabel);
    // The separator marks where addCommandButton inserts, so command buttons land between the
    // record label and cancel.
    m_commandsEnd = m_toolbar->addSeparator();
    m_cancel = new QToolButton(this);
    m_cancel->setObjectName(QStringLiteral("bnCancel"));
    m_cancel->setIcon(standardGlyph(QStyle::SP_BrowserStop));
    m_cancel->setToolTip(QStringLiteral("Cancel"));
    m_cancel->setAccessibleName(QStringLiteral("Cancel"));
    m_cancel->setEnabled(false);
    connect(m_cancel, &QToolButton::clicked, this, &MailGridWindow::bnCancelClick);
    m_toolbar->addWidget(m_cancel);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("RzProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setMaximumWidth(200);
    m_toolbar->addWidget(m_progress);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("bnClose"));
    m_close->setIcon(standardGlyph(QStyle::SP_DialogCloseButton));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAccessibleName(QStringLiteral("Close"));
    connect(m_close, &QToolButton::clicked, this, &MailGridWindow::bnCloseClick);
    m_toolbar->addWidget(m_close);
}

QIcon MailGridWindow::standardGlyph(QStyle::StandardPixmap which) {
    // The icon is wrapped in DeferredIcon with a callback that asks the application style, rather
    // than being fetched here.
    return DeferredIcon::make([which] { return QApplication::style()->standardIcon(which); });
}

void MailGridWindow::buildNavigator() {
    struct Button {
        const char* name;
        const char* hint;
        QStyle::StandardPixmap icon;
    };
    const Button buttons[] = {
        {"navFirst", "First record", QStyle::SP_MediaSkipBackward},
        {"navPrior", "Prior record", QStyle::SP_MediaSeekBackward},
        {"navNext", "Next record", QStyle::SP_MediaSeekForward},
        {"navLast", "Last record", QStyle::SP_MediaSkipForward},
        {"navDelete", "Delete record", QStyle::SP_TrashIcon},
    };
    // The array order matters: the connects below address the actions by index 0 to 4.
    for (const Button& button : buttons) {
        QAction* action =
            m_toolbar->addAction(standardGlyph(button.icon), QLatin1String(button.hint));
        action->setObjectName(QLatin1String(button.name));
        action->setToolTip(QLatin1String(button.hint));
        m_toolbar->widgetForAction(action)->setAccessibleName(QLatin1String(button.hint));
        m_navigator << action;
    }
    connect(m_navigator[0], &QAction::triggered, this, [this] { step(-1, true); });
    connect(m_navigator[1], &QAction::triggered, this, [this] { step(-1, false); });
    connect(m_navigator[2], &QAction::triggered, this, [this] { step(1, false); });
    connect(m_navigator[3], &QAction::triggered, this, [this] { step(1, true); });
    // The toolbar delete asks nothing; only Ctrl+Delete in the grid asks first.
    connect(m_navigator[4], &QAction::triggered, this, [this] { deleteCurrent(false); });
}

void MailGridWindow::buildPanes() {
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("Splitter"));
    m_splitter->setAccessibleName(QStringLiteral("Divider"));
    m_splitter->setChildrenCollapsible(false);
    m_model = new MailTableModel(m_store.database().handle(), m_table, this);
    m_model->select();
    m_grid = new QTableView(m_splitter);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(m_table == TSWDM::MailTable::Outbox
                                  ? QStringLiteral("Queued messages")
                                  : QStringLiteral("Sent messages"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->horizontalHeader()->setSectionsMovable(true);
    m_grid->verticalHeader()->hide();
    for (int column = 0; column < m_model->columnCount(); ++column) {
        // A column shows only when the model gives it a grid field name; the same names key the
        // saved layout.
        m_grid->setColumnHidden(column, m_model->gridFieldName(column).isEmpty());
    }
    connect(m_grid, &QTableView::doubleClicked, this, &MailGridWindow::DBGrid1DblClick);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &MailGridWindow::updateRecordLabel);
    connect(m_model, &QAbstractItemModel::modelReset, this, &MailGridWindow::updateRecordLabel);
    // Lets eventFilter catch Ctrl+Delete on the grid.
    m_grid->installEventFilter(this);
    m_status = new QPlainTextEdit(m_splitter);
    m_status->setObjectName(QStringLiteral("mmStatus"));
    m_status->setAccessibleName(QStringLiteral("Status"));
    m_status->setReadOnly(true);
    m_status->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_splitter->addWidget(m_grid);
    m_splitter->addWidget(m_status);
    // Extra height goes to the status pane while the grid keeps its size.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    m_splitter->setSizes({kSplitterStart, 200});
    // Starts on the first message, in its From column, so the label has a row to show.
    if (m_model->rowCount() > 0) {
        m_grid->setCurrentIndex(m_model->index(0, m_model->fieldIndex(QStringLiteral("From"))));
    }
    updateRecordLabel();
}

QToolButton* MailGridWindow::addCommandButton(const QString& objectName, const QString& text,
                                              const QString& hint) {
    auto* button = new QToolButton(this);
    button->setObjectName(objectName);
    button->setText(text);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    m_toolbar->insertWidget(m_commandsEnd, button);
    return button;
}

void MailGridWindow::bindSender(MailSender* sender) {
    m_sender = sender;
    connect(sender, &MailSender::statusLine, m_status, &QPlainTextEdit::appendPlainText);
    connect(sender, &MailSender::progressChanged, m_progress, &QProgressBar::setValue);
    connect(sender, &MailSender::cancelEnabledChanged, m_cancel, &QToolButton::setEnabled);
    connect(sender, &MailSender::closeEnabledChanged, m_close, &QToolButton::setEnabled);
    // Queued: the grid is read afresh in a turn of its own, not on top of the database write.
    connect(sender, &MailSender::tablesChanged, this, &MailGridWindow::refreshRows,
            Qt::QueuedConnection);
    connect(&sender->sending(), &SendingState::changed, this, &MailGridWindow::setSendingLook);
    // Applied at once, so a window bound during a send already looks locked.
    setSendingLook(sender->sending().isSending());
}

void MailGridWindow::setColumnWidths(const QList<int>& widths) {
    int n = 0;
    for (const QString& field : MailTableModel::shownFields()) {
        // The shown field SizeInKB is displayed in the model's Size column.
        const int column = field == QLatin1String("SizeInKB")
                               ? m_model->fieldIndex(QStringLiteral("Size"))
                               : m_model->fieldIndex(field);
        // Widths pair with shownFields by position. Missing entries and widths of zero or less
        // leave that column as it is.
        if (n < widths.size() && widths[n] > 0) {
            m_grid->setColumnWidth(column, widths[n]);
        }
        ++n;
    }
}

QAction* MailGridWindow::navigatorAction(const QString& objectName) const {
    for (QAction* action : m_navigator) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

bool MailGridWindow::isSending() const {
    return m_sender && m_sender->sending().isSending();
}

void MailGridWindow::setSendingLook(bool sending) {
    // While a send runs the current row is the message being sent: nothing may move it.
    for (QAction* action : m_navigator) {
        action->setEnabled(!sending);
    }
    m_grid->setEnabled(!sending);
}

std::optional<qint64> MailGridWindow::currentId() const {
    const QModelIndex current = m_grid->currentIndex();
    // With no current cell it asks for the id of row 0.
    return m_model->idAt(current.isValid() ? current.row() : 0);
}

bool MailGridWindow::selectId(qint64 id) {
    const int row = m_model->rowOf(id);
    if (row < 0) {
        return false;
    }
    // Keeps the column the user was on; with no current cell it falls back to From.
    const int column = m_grid->currentIndex().isValid()
                           ? m_grid->currentIndex().column()
                           : m_model->fieldIndex(QStringLiteral("From"));
    m_grid->setCurrentIndex(m_model->index(row, column));
    return true;
}

void MailGridWindow::refreshRows() {
    const std::optional<qint64> id = currentId();
    // The row is kept before select, so a vanished message can be replaced by the row that took
    // its place.
    const int oldRow = std::max(0, m_grid->currentIndex().row());
    m_model->select();
    if (id && selectId(*id)) {
        return;
    }
    // Every row is fetched before clamping, so the count is the real one. Example: an old row of 5
    // with 3 rows left selects row 2; with none left nothing is selected.
    while (m_model->canFetchMore()) {
        m_model->fetchMore();
    }
    const int row = std::min(oldRow, m_model->rowCount() - 1);
    if (row >= 0) {
        m_grid->setCurrentIndex(m_model->index(row, m_model->fieldIndex(QStringLiteral("From"))));
    }
    updateRecordLabel();
}

void MailGridWindow::step(int rowDelta, bool toEnd) {
    while (m_model->canFetchMore()) {
        m_model->fetchMore();
    }
    const int count = m_model->rowCount();
    if (count == 0) {
        return;
    }
    int row = std::max(0, m_grid->currentIndex().row());
    // Example: with 10 rows and row 3 current, next gives 4, prior 2, first 0 and last 9; next on
    // row 9 stays at 9.
    row = toEnd ? (rowDelta < 0 ? 0 : count - 1) : std::clamp(row + rowDelta, 0, count - 1);
    const int column = std::max(0, m_grid->currentIndex().column());
    m_grid->setCurrentIndex(m_model->index(row, column));
}

void MailGridWindow::deleteCurrent(bool ask) {
    const std::optional<qint64> id = currentId();
    // Nothing is deleted while sending or when there is no current id.
    if (isSending() || !id) {
        return;
    }
    if (ask) {
        Prompts::Message question;
        question.kind = Prompts::Kind::Confirmation;
        question.text = QStringLiteral("Delete record?");
        question.buttons = {Prompts::Button::Ok, Prompts::Button::Cancel};
        if (m_prompts.message(question) != Prompts::Button::Ok) {
            return;
        }
    }
    try {
        m_store.deleteRow(m_table, *id);
    } catch (const ShotwireError& error) {
        m_prompts.error(error.message());
    }
    // The grid is reread even after a failed delete.
    refreshRows();
}

void MailGridWindow::updateRecordLabel() {
    const int count = m_model->rowCount();
    // Shown 1-based: the third of ten rows reads "3 of 10". With rows but no current cell it reads
    // "0 of N".
    const int row = m_grid->currentIndex().isValid() ? m_grid->currentIndex().row() + 1 : 0;
    m_recordLabel->setText(count == 0 ? QStringLiteral("0 of 0")
                                      : QStringLiteral("%1 of %2").arg(row).arg(count));
}

void MailGridWindow::bnCancelClick() {
    if (m_sender) {
        m_sender->cancel();
    }
}

void MailGridWindow::bnCloseClick() {
    close();
}

void MailGridWindow::DBGrid1DblClick() {
    const std::optional<qint64> id = currentId();
    if (isSending() || !id || !m_opener) {
        return;
    }
    // The last argument is true only for the Sent table; the grid is reread after the opener
    // returns.
    m_opener->openMessage(m_table, *id, m_table == TSWDM::MailTable::Sent, this);
    refreshRows();
}

QStringList MailGridWindow::gridFieldNames() const {
    QStringList names;
    for (int column = 0; column < m_model->columnCount(); ++column) {
        names << m_model->gridFieldName(column);
    }
    return names;
}

bool MailGridWindow::event(QEvent* event) {
    // Each activation while not sending also rereads the grid, so changes made elsewhere show.
    if (event->type() == QEvent::WindowActivate && m_sender && !isSending()) {
        m_sender->activate();
        refreshRows();
    }
    return QDialog::event(event);
}

bool MailGridWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl+Delete exactly; plain Delete passes on. Returning true keeps the grid from
        // also handling the key.
        if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
            deleteCurrent(true);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void MailGridWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Shows sent by the window system keep the status text and the current column layout.
    if (event->spontaneous()) {
        return;
    }
    m_status->clear();
    if (layout()) {
        // Activating the layout first gives the splitter its real sizes, which restore adds up to
        // find the total height.
        layout()->activate();
    }
    m_layout->restore(*m_splitter, *m_grid->horizontalHeader(), gridFieldNames());
}

void MailGridWindow::closeEvent(QCloseEvent* event) {
    // Ignored while sending, so the close box does nothing until the send ends.
    if (isSending()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void MailGridWindow::done(int result) {
    if (isSending()) {
        return;  // Escape, like the close box, waits for the send to end
    }
    // The layout is saved each time the dialog ends through done, but never while a send holds it
    // open.
    m_layout->save(*m_splitter, *m_grid->horizontalHeader(), gridFieldNames());
    QDialog::done(result);
}
