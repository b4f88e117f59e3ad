#pragma once

#include <QMainWindow>
#include <memory>

#include "annotate/MouseMode.h"
#include "app/CommandState.h"
#include "capture/CaptureArea.h"
#include "compose/SenderSetup.h"

class AnnotateController;
class DocumentCommands;
class EmailPage;
class GrabCommand;
class HelpCommands;
class LegendCommands;
class MainActions;
class PagesShutdown;
class QLabel;
class QProgressBar;
class QSessionManager;
class QTabWidget;
class SessionEnd;
class Settings;
class TImagePages;
class TfrmProperties;
class TrayIcon;

// The main window: toolbar, menus, the page control with the "EMail" page and one page per
// image, and the status bar. Closing or minimising only hides it; the program ends through
// Shutdown1Click.
class TfrmMain : public QMainWindow, public SenderSetup {
    Q_OBJECT
  public:
    // What the window's slots hand over to; none is owned, all outlive the window's use of
    // them (MainWiring builds them after the window and removes them before it).
    struct Verbs {
        TImagePages& pages;
        DocumentCommands& documents;
        PagesShutdown& shutdownTabs;
        LegendCommands& legend;
        AnnotateController& annotate;
        HelpCommands& help;
        GrabCommand& grab;
    };

    // The settings are not owned. A tray icon handed in (shown early, while the rest starts)
    // becomes the window's; without one the window makes and shows its own.
    explicit TfrmMain(Settings& settings, TrayIcon* tray = nullptr, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Once the subsystems behind the window are built; before that no command is connected.
    void attach(const Verbs& verbs);
    // The Properties dialog behind the Properties command and the sender questions.
    void setProperties(TfrmProperties* properties) { m_properties = properties; }
    // SenderSetup: the Properties dialog answers the send command's account questions.
    void CheckSMTPandFrom() override;
    bool editSenderAddress() override;

    void SetMode(MouseMode mode);
    void DisableTabCommands(bool oneTab);
    void EnableTabCommands(bool severalTabs);
    void SyncDisabledItems();
    // Re-evaluates every command from the page control and the sending flag.
    void updateCommandState();

    void Shutdown1Click();
    void bnQuitClick();
    void EditImagesClick();
    void Options1Click();
    // The document, tab and legend commands, each handing over to its verb under the guard
    // that turns a failure into a message.
    void bnLoadFromFileClick();
    void Loadimage1Click();
    void bnSaveToFileClick();
    void bnSaveClick();
    void bnSaveAllClick();
    void bnCloseTabClick();
    void bnDeleteAllClick();
    void bnLegendClick();
    // The Help menu.
    void HelpContents1Click();
    void WhatsNew1Click();
    void ShotwireFAQ1Click();
    void ShotwireForum1Click();
    void Reportabug1Click();
    void Tellafriend1Click();
    void Telluswhatyouthink1Click();
    void About1Click();
    void ShotwireUpdate1Click();
    // The "show and bring to front" request that follows each grab; always queued, so the
    // window comes forward only after the grab handler has returned.
    void postShowAndRaise();
    void showAndRaise();
    // The end of the desktop session: the shutdown with its questions, vetoed on Cancel.
    void commitData(QSessionManager& manager);
    void endSession(SessionEnd& session);
    // SIGTERM/SIGINT: end without questions, keeping the work of modified tabs on disk.
    void endWithoutQuestions();

    void setSending(bool sending);
    // The image pages changed: the command state and the send button follow.
    void followPages(int tabCount);
    // The update's restart ends the program as a confirmed shutdown does: settings written,
    // working documents that no save kept removed.
    void endForRestart();

    // The grab of the hot key and of "shotwire --grab".
    void HKHotKey(CaptureArea area = CaptureArea::FromSetting);

    QTabWidget* PageControl1() const { return m_pageControl; }
    EmailPage* emailPage() const { return m_emailPage; }
    MainActions* actions() const { return m_actions; }
    TrayIcon& tray() const { return *m_tray; }
    QLabel* statusPane1() const { return m_status1; }
    QLabel* statusPane2() const { return m_status2; }
    QProgressBar* progressBar() const { return m_progress; }
    // True once the shutdown went through (or an end from outside needs no questions).
    bool shutdownConfirmed() const { return m_shutdownConfirmed; }
    // True once the program ends from outside and leaves the unsaved work on disk.
    bool keepsModifiedWork() const { return m_keepModifiedWork; }

  signals:
    // Emitted when the program is to end (shutdown confirmed or signal received).
    void terminateRequested();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void buildStatusBar();
    void connectCommands();
    void connectDocumentCommands();
    void connectHelp();
    void applyCommandState(int tabCount);
    // The format menu's choice goes straight into the live settings.
    void chooseFormat(int format);
    void FormActivate();
    void hideToTray();

    Settings& m_settings;
    MainActions* m_actions;
    QTabWidget* m_pageControl;
    EmailPage* m_emailPage;
    TrayIcon* m_tray;
    QLabel* m_status1 = nullptr;
    QLabel* m_status2 = nullptr;
    QProgressBar* m_progress = nullptr;
    std::unique_ptr<Verbs> m_verbs;
    TfrmProperties* m_properties = nullptr;
    int m_tabCount = 0;
    bool Sending = false;
    bool m_shutdownConfirmed = false;
    bool m_activated = false;
    bool m_keepModifiedWork = false;
};
