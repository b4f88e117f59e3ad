#pragma once

#include <QMainWindow>
#include <QStringList>
#include <functional>
#include <memory>

#include "annotate/MouseMode.h"
#include "app/CommandState.h"
#include "capture/CaptureArea.h"
#include "compose/SenderSetup.h"
#include "documents/DocumentFiles.h"
#include "documents/WorkSafe.h"

class AnnotateController;
class ClipboardImage;
class ComposeWiring;
class GrabWiring;
class HelpCommands;
class QSettings;
class Settings;
class MainFromList;
class SecretStore;
class TfrmEmailProperties;
class TfrmProperties;
class DocumentCommands;
class ImagePagesLegend;
class LegendCommands;
class LegendModel;
class MemoBinding;
class TfrmSelectFromList;
class EmailPage;
class GrabCommand;
class TImagePages;
class TfisHotKey;
class tScreenGrab;
class MainActions;
class QLabel;
class QProgressBar;
class QSessionManager;
class SessionEnd;
class QTabWidget;
class SettingsStore;
class OpenTabs;
class TrayIcon;
class PagesShutdown;
class QTimer;

// The main window: toolbar, menus, the page control with the "EMail" page and one page per
// image, and the status bar. Closing or minimising only hides it; the program ends through
// Shutdown1Click.
class TfrmMain : public QMainWindow, public SenderSetup {
    Q_OBJECT
  public:
    // The settings are read at InitMain and written by their owner at exit; neither argument
    // is owned. A tray icon handed in (shown early, while the rest starts) becomes the
    // window's; without one the window makes and shows its own.
    TfrmMain(Settings& settings, SettingsStore* registry, TrayIcon* tray = nullptr,
             QWidget* parent = nullptr);
    ~TfrmMain() override;

    // Creates the Properties dialog (which reads the settings and registers the hot key),
    // reads the main window's settings and puts the commands into the no-tabs state.
    // False when the settings key cannot be created (the window then stays hidden).
    bool InitMain(TfrmEmailProperties& accountEditor, SecretStore* secrets);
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

    // The grab of the hot key and of "shotwire --grab".
    void HKHotKey(CaptureArea area = CaptureArea::FromSetting);

    QTabWidget* PageControl1() const { return m_pageControl; }
    EmailPage* emailPage() const { return m_emailPage; }
    MainActions* actions() const { return m_actions; }
    QLabel* statusPane1() const { return m_status1; }
    QLabel* statusPane2() const { return m_status2; }
    QProgressBar* progressBar() const { return m_progress; }
    TImagePages* pages() const { return m_pages.get(); }
    DocumentCommands* documents() const { return m_documents.get(); }
    DocumentFiles& files() { return m_files; }
    TfisHotKey* hotKey() const { return m_hotKey; }
    AnnotateController* annotate() const { return m_annotate.get(); }
    TfrmProperties* properties() const { return m_properties; }
    // The EMail page's recipients and attachments, the send and Zip All commands.
    ComposeWiring& compose() { return *m_compose; }
    // The Help menu's commands and the update check.
    HelpCommands* help() const { return m_help; }
    // The selection dialog lives from start-up to exit like the main window.
    void setSelectionDialog(TfrmSelectFromList* dialog);
    // Keeps the unsaved state of modified tabs on disk while the program runs and at an end
    // without questions.
    WorkSafe& workSafe() { return *m_workSafe; }
    void setRecoveryFolder(const QString& folder);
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
    void buildCapture();
    void buildLegend();
    void buildCompose();
    void buildAnnotate();
    void buildHelp();
    void createProperties(TfrmEmailProperties& accountEditor, SecretStore* secrets);
    void chooseFormat(int format);
    void followPages(int tabCount);
    void applyCommandState(int tabCount);
    void buildWorkSafe();
    void keepWorkSoon();
    void keepWork(WorkSafe::When when);
    void FormActivate();
    void FormDestroy();
    void hideToTray();

    Settings& m_settings;
    SettingsStore* m_registry;
    MainActions* m_actions;
    QTabWidget* m_pageControl;
    EmailPage* m_emailPage;
    TrayIcon* m_tray;
    QLabel* m_status1 = nullptr;
    QLabel* m_status2 = nullptr;
    QProgressBar* m_progress = nullptr;
    // Owned here and declared in the order they depend on each other, so they go in the
    // reverse order by themselves, before the window's widgets. The QObjects among them also
    // have the window as their Qt parent, as the window's own objects do; being deleted first,
    // they leave it on their own.
    DocumentFiles m_files;
    std::unique_ptr<TImagePages> m_pages;
    std::unique_ptr<DocumentCommands> m_documents;
    std::unique_ptr<PagesShutdown> m_shutdownTabs;
    std::unique_ptr<WorkSafe> m_workSafe;
    QTimer* m_keepTimer = nullptr;
    std::unique_ptr<LegendModel> m_legend;
    std::unique_ptr<ImagePagesLegend> m_legendLinks;
    std::unique_ptr<MemoBinding> m_memoBinding;
    std::unique_ptr<LegendCommands> m_legendCommands;
    TfrmSelectFromList* m_selectDialog = nullptr;
    std::unique_ptr<AnnotateController> m_annotate;
    std::unique_ptr<ComposeWiring> m_compose;
    TfrmProperties* m_properties = nullptr;
    MainFromList* m_fromList = nullptr;
    std::unique_ptr<tScreenGrab> m_screenGrab;
    std::unique_ptr<GrabWiring> m_grabTarget;
    std::unique_ptr<GrabCommand> m_grab;
    std::unique_ptr<ClipboardImage> m_clipboard;
    TfisHotKey* m_hotKey = nullptr;
    std::unique_ptr<QSettings> m_updateIni;
    HelpCommands* m_help = nullptr;
    int m_tabCount = 0;
    bool Sending = false;
    bool m_shutdownConfirmed = false;
    bool m_activated = false;
    bool m_keepModifiedWork = false;
};
