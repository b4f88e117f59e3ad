#pragma once

#include <QDialog>
#include <QIcon>
#include <QStyle>
#include <optional>

#include "mailstore/TSWDM.h"

class GridLayoutStore;
class MailSender;
class MailTableModel;
class MessageOpener;
class OAuthTokens;
class Prompts;
class QAction;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;
class QTableView;
class QToolBar;
class QToolButton;
class SettingsStore;

// What the Outbox manager and Sent Items share on screen: the toolbar with the record
// navigator, the position label, Cancel, the progress bar and Close; the grid over the
// table above the status pane; the layout values; and the guards while a send runs. The
// windows add their own command buttons and hand in the sender that runs the commands.
class MailGridWindow : public QDialog {
    Q_OBJECT
  public:
    struct Parts {
        TSWDM& store;
        SettingsStore& layoutStore;
        Prompts& prompts;
        MessageOpener* opener;          // may be null: a double-click then does nothing
        OAuthTokens* tokens = nullptr;  // may be null: OAuth 2.0 accounts cannot send then
    };

    MailGridWindow(const Parts& parts, TSWDM::MailTable table, const QString& layoutKey,
                   QWidget* parent = nullptr);
    ~MailGridWindow() override;

    QTableView* DBGrid1() const { return m_grid; }
    QPlainTextEdit* mmStatus() const { return m_status; }
    QProgressBar* RzProgressBar1() const { return m_progress; }
    QToolButton* bnCancel() const { return m_cancel; }
    QToolButton* bnClose() const { return m_close; }
    QSplitter* splitter() const { return m_splitter; }
    QLabel* recordLabel() const { return m_recordLabel; }
    QAction* navigatorAction(const QString& objectName) const;
    MailTableModel* model() const { return m_model; }
    // The message view may come after the window (the Outbox manager is made at start-up).
    void setMessageOpener(MessageOpener* opener) { m_opener = opener; }

    // The message of the current row; nothing when the table is empty.
    std::optional<qint64> currentId() const;
    // Places the current row on message id; false when it is not in the table.
    bool selectId(qint64 id);

    void bnCancelClick();
    void bnCloseClick();
    void DBGrid1DblClick();
    // Selects the rows afresh, keeping the current message where it still is.
    void refreshRows();

  protected:
    // A style picture looked up only when first drawn: these windows are made at start and
    // mostly stay hidden.
    static QIcon standardGlyph(QStyle::StandardPixmap which);
    // The window's own button, added left of Cancel.
    QToolButton* addCommandButton(const QString& objectName, const QString& text,
                                  const QString& hint);
    // Called once the subclass has made its buttons and its sender.
    void bindSender(MailSender* sender);
    void setColumnWidths(const QList<int>& widths);

    bool event(QEvent* event) override;
    // Ctrl+Delete in the grid.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  public:
    void done(int result) override;

  private:
    void buildToolbar();
    void buildNavigator();
    void buildPanes();
    void step(int rowDelta, bool toEnd);
    void deleteCurrent(bool ask);
    void updateRecordLabel();
    void setSendingLook(bool sending);
    bool isSending() const;
    QStringList gridFieldNames() const;

    TSWDM& m_store;
    TSWDM::MailTable m_table;
    Prompts& m_prompts;
    MessageOpener* m_opener;
    std::unique_ptr<GridLayoutStore> m_layout;
    MailSender* m_sender = nullptr;
    MailTableModel* m_model = nullptr;
    QToolBar* m_toolbar = nullptr;
    QList<QAction*> m_navigator;
    QLabel* m_recordLabel = nullptr;
    QAction* m_commandsEnd = nullptr;
    QToolButton* m_cancel = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_close = nullptr;
    QSplitter* m_splitter = nullptr;
    QTableView* m_grid = nullptr;
    QPlainTextEdit* m_status = nullptr;
};
