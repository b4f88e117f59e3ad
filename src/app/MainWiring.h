#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "capture/CaptureArea.h"
#include "documents/DocumentFiles.h"
#include "documents/WorkSafe.h"

class AnnotateController;
class ClipboardImage;
class ComposeWiring;
class DocumentCommands;
class GrabCommand;
class GrabWiring;
class HelpCommands;
class ImagePagesLegend;
class LegendCommands;
class LegendModel;
class MainFromList;
class MemoBinding;
class PagesShutdown;
class QSettings;
class QTimer;
class SecretStore;
class Settings;
class SettingsStore;
class TImagePages;
class TfisHotKey;
class TfrmEmailProperties;
class TfrmMain;
class TfrmProperties;
class TfrmSelectFromList;
class TrayIcon;
class tScreenGrab;

// Builds the main window and the subsystems behind it (pages and documents, capture, legend,
// drawing, composing, help) and connects them: the window gets the verbs its slots call, the
// subsystems get the window's widgets they show in.
class MainWiring : public QObject {
    Q_OBJECT
  public:
    // The settings are read at InitMain and written by their owner at exit; neither argument
    // is owned. A tray icon handed in (shown early, while the rest starts) becomes the
    // window's; without one the window makes and shows its own.
    MainWiring(Settings& settings, SettingsStore* registry, TrayIcon* tray = nullptr);
    // Settles the documents (kept for the next start when the program was ended from
    // outside, else removed), then the subsystems go, the window last.
    ~MainWiring() override;

    // Creates the Properties dialog (which reads the settings and registers the hot key),
    // reads the main window's settings and puts the commands into the no-tabs state.
    // False when the settings key cannot be created (the window then stays hidden).
    bool InitMain(TfrmEmailProperties& accountEditor, SecretStore* secrets);

    TfrmMain& window() { return *m_window; }
    TImagePages& pages() { return *m_pages; }
    DocumentCommands& documents() { return *m_documents; }
    DocumentFiles& files() { return m_files; }
    AnnotateController& annotate() { return *m_annotate; }
    // The EMail page's recipients and attachments, the send and Zip All commands.
    ComposeWiring& compose() { return *m_compose; }
    HelpCommands& help() { return *m_help; }
    TfisHotKey& hotKey() { return *m_hotKey; }
    TfrmProperties* properties() const { return m_properties; }
    // The selection dialog lives from start-up to exit like the main window.
    void setSelectionDialog(TfrmSelectFromList* dialog);
    // Keeps the unsaved state of modified tabs on disk while the program runs and at an end
    // without questions.
    WorkSafe& workSafe() { return *m_workSafe; }
    void setRecoveryFolder(const QString& folder);
    // The grab of the hot key and of "shotwire --grab".
    void grab(CaptureArea area);

  private:
    void buildDocuments();
    void buildCapture();
    void buildLegend();
    void buildAnnotate();
    void connectModeSwitches();
    void buildCompose();
    void buildHelp();
    void buildWorkSafe();
    void createProperties(TfrmEmailProperties& accountEditor, SecretStore* secrets);
    void keepWorkSoon();
    void keepWork(WorkSafe::When when);
    void settleDocuments();

    Settings& m_settings;
    SettingsStore* m_registry;
    // Declared in the order they depend on each other, so they go in the reverse order by
    // themselves, the window last: every subsystem shows in its widgets.
    std::unique_ptr<TfrmMain> m_window;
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
    std::unique_ptr<AnnotateController> m_annotate;
    std::unique_ptr<ComposeWiring> m_compose;
    std::unique_ptr<tScreenGrab> m_screenGrab;
    std::unique_ptr<GrabWiring> m_grabTarget;
    std::unique_ptr<GrabCommand> m_grab;
    std::unique_ptr<ClipboardImage> m_clipboard;
    TfisHotKey* m_hotKey = nullptr;
    std::unique_ptr<QSettings> m_updateIni;
    std::unique_ptr<HelpCommands> m_help;
    TfrmProperties* m_properties = nullptr;
    MainFromList* m_fromList = nullptr;
};
