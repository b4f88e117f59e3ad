/*
 * Builds the main window, then the subsystems behind it in dependency order: pages and documents,
 * capture, legend, drawing, composing, help and work keeping. It connects their signals to the
 * window and to each other, then hands the window the verbs its slots call. InitMain must run
 * after construction: it creates the Properties dialog, reads the stored settings and shows the
 * window. While the program runs, a one-second timer and callout edits keep modified tabs on disk.
 * At destruction the documents are settled before any member is torn down.
 */
#include "app/MainWiring.h"

#include <QAction>
#include <QCoreApplication>
#include <QSettings>
#include <QTimer>
#include <cstdio>
#include <functional>

#include "annotate/AnnotateController.h"
#include "annotate/TImagePages.h"
#include "app/ClipboardImage.h"
#include "app/ComposeWiring.h"
#include "app/EmailPage.h"
#include "app/GrabWiring.h"
#include "app/MainActions.h"
#include "app/PagesShutdown.h"
#include "app/TfrmMain.h"
#include "app/TrayIcon.h"
#include "capture/CaptureBackends.h"
#include "capture/GrabCommand.h"
#include "capture/TfisHotKey.h"
#include "capture/WaylandNotice.h"
#include "capture/tScreenGrab.h"
#include "compose/ImagePagesLegend.h"
#include "compose/LegendCommands.h"
#include "compose/LegendModel.h"
#include "compose/MemoBinding.h"
#include "compose/TfrmSelectFromList.h"
#include "documents/DocumentCommands.h"
#include "documents/SwFolder.h"
#include "settings/MainFromList.h"
#include "settings/MainStart.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmProperties.h"
#include "update/HelpCommands.h"
#include "update/UpdateConfig.h"
#include "util/CommandGuard.h"

using C = CommandState::Command;

MainWiring::MainWiring(Settings& settings, SettingsStore* registry, TrayIcon* tray)
    : m_settings(settings),
      m_registry(registry),
      m_window(std::make_unique<TfrmMain>(settings, tray)) {
    // The order is required. The pages come first because everything else uses them, the legend
    // commands must exist before buildAnnotate connects to them, the pages shutdown must exist
    // before buildHelp takes it, and the annotate controller must exist before buildWorkSafe
    // connects to it.
    buildDocuments();
    buildCapture();
    buildLegend();
    buildAnnotate();
    buildCompose();
    buildHelp();
    buildWorkSafe();
    m_window->attach(TfrmMain::Verbs{*m_pages, *m_documents, *m_shutdownTabs, *m_legendCommands,
                                     *m_annotate, *m_help, *m_grab});
}

MainWiring::~MainWiring() {
    // This runs in the destructor's body, while the pages, the work keeper and the window still
    // exist; the members are destroyed only afterwards.
    settleDocuments();
}

void MainWiring::buildDocuments() {
    TfrmMain* window = m_window.get();
    m_pages = std::make_unique<TImagePages>(window->PageControl1(), window);
    m_documents = std::make_unique<DocumentCommands>(*m_pages, m_files, m_settings, window);
    connect(m_documents.get(), &DocumentCommands::showMainWindowRequested, window,
            &TfrmMain::showAndRaise);
    connect(m_pages.get(), &TImagePages::pagesChanged, window,
            [window](int tabCount, bool) { window->followPages(tabCount); });
    // The callback shows and raises the window only when it is hidden; a visible window is left
    // where it is.
    m_shutdownTabs = std::make_unique<PagesShutdown>(*m_pages, *m_documents, m_files, [window] {
        if (!window->isVisible()) {
            window->showAndRaise();
        }
    });
}

void MainWiring::buildCapture() {
    TfrmMain* window = m_window.get();
    m_screenGrab = std::make_unique<tScreenGrab>(CaptureBackends::CreateScreenBackend());
    m_grabTarget = std::make_unique<GrabWiring>(*m_pages, m_files);
    m_grabTarget->prepareForGrabs();
    m_grab = std::make_unique<GrabCommand>(*m_screenGrab, m_settings, *m_grabTarget);
    m_grab->setMainWindow(window);
    connect(m_grab.get(), &GrabCommand::grabbed, window, &TfrmMain::showAndRaise);
    m_clipboard = std::make_unique<ClipboardImage>(*m_pages, *m_grabTarget, m_settings);
    ClipboardImage* clip = m_clipboard.get();
    MainActions* actions = window->actions();
    connect(actions->action(C::EditCopyImage), &QAction::triggered, window,
            [clip] { RunGuarded([clip] { clip->copyImage(); }); });
    connect(actions->action(C::EditPasteImage), &QAction::triggered, window,
            [clip] { RunGuarded([clip] { clip->pasteImage(); }); });
    // The window is the hot key's Qt parent and deletes it; m_hotKey owns nothing.
    m_hotKey = new TfisHotKey(CaptureBackends::CreateHotKeyBackend(), window);
    connect(m_hotKey, &TfisHotKey::OnHotKey, window, [window] { window->HKHotKey(); });
}

void MainWiring::buildLegend() {
    m_legend = std::make_unique<LegendModel>();
    m_legendLinks = std::make_unique<ImagePagesLegend>(*m_pages);
    m_legend->setComments(m_legendLinks.get());
    m_memoBinding = std::make_unique<MemoBinding>(m_window->emailPage()->Memo1(), *m_legend);
    m_legendCommands = std::make_unique<LegendCommands>(*m_legend, *m_pages, m_window.get());
    // A mail reset from the pages starts a new legend.
    connect(m_pages.get(), &TImagePages::mailResetRequested, m_legendCommands.get(),
            &LegendCommands::New);
}

void MainWiring::setSelectionDialog(TfrmSelectFromList* dialog) {
    m_legendCommands->setChooser(dialog);
}

void MainWiring::buildAnnotate() {
    TfrmMain* window = m_window.get();
    MainActions* actions = window->actions();
    m_annotate = std::make_unique<AnnotateController>(*m_pages, m_settings, window);
    connect(m_annotate.get(), &AnnotateController::modeChanged, actions,
            [actions](MouseMode mode) { actions->showMode(static_cast<int>(mode)); });
    connect(m_annotate.get(), &AnnotateController::commentsAdded, m_legendCommands.get(),
            &LegendCommands::addMissingEntries);
    connect(m_annotate.get(), &AnnotateController::commentRemoving, m_legendCommands.get(),
            &LegendCommands::removeEntryOf);
    connect(m_annotate.get(), &AnnotateController::commentTextChanged, m_legendCommands.get(),
            &LegendCommands::replaceEntryTextOf);
    connect(m_annotate.get(), &AnnotateController::commentRestored, m_legendCommands.get(),
            &LegendCommands::restoreEntryOf);
    // The undo and redo items belong to the controller; this call only places them in the Edit
    // menu.
    actions->addUndoItems(m_annotate->UndoItem, m_annotate->RedoItem);
    connect(m_annotate.get(), &AnnotateController::saveImageRequested, window,
            &TfrmMain::bnSaveToFileClick);
    connectModeSwitches();

    // Each command runs inside RunGuarded. The std::function is copied into the slot, so it
    // outlives this method.
    auto guarded = [window](QAction* action, std::function<void()> command) {
        connect(action, &QAction::triggered, window, [command] { RunGuarded(command); });
    };
    AnnotateCommands* c = &m_annotate->commands();
    // The crop button does two things: its toggle switches to Crop mode, and its trigger runs
    // cropImage(true).
    guarded(actions->cropButton(), [c] { c->cropImage(true); });
    guarded(actions->action(C::ClearButton), [c] { c->clearComments(); });
    guarded(actions->action(C::EditClear), [c] { c->clearComments(); });
    guarded(actions->action(C::DrawingPropertiesButton), [c] { c->editDrawingDefaults(); });
}

void MainWiring::connectModeSwitches() {
    // The mode follows the checked state, not the click: a screen reader's toggle action and
    // the keyboard check a button without triggering it.
    TfrmMain* window = m_window.get();
    AnnotateController* annotate = m_annotate.get();
    const auto modeSwitch = [window, annotate](QAction* a, MouseMode mode) {
        connect(a, &QAction::toggled, window, [window, annotate, mode](bool checked) {
            // The mode check ends the loop that SetMode starts. modeChanged calls showMode, which
            // checks the controls again, and their toggles then find the mode already set. The
            // unchecks sent by the exclusive group arrive with checked false and are ignored.
            if (checked && annotate->Mode() != mode) {
                window->SetMode(mode);
            }
        });
    };
    MainActions* actions = window->actions();
    modeSwitch(actions->drawButton(), MouseMode::Draw);
    modeSwitch(actions->moveButton(), MouseMode::Move);
    modeSwitch(actions->cropButton(), MouseMode::Crop);
    modeSwitch(actions->drawItem(), MouseMode::Draw);
    modeSwitch(actions->moveItem(), MouseMode::Move);
    modeSwitch(actions->cropItem(), MouseMode::Crop);
    modeSwitch(actions->redactButton(), MouseMode::Redact);
    modeSwitch(actions->redactItem(), MouseMode::Redact);
}

void MainWiring::buildCompose() {
    TfrmMain* window = m_window.get();
    m_compose = std::make_unique<ComposeWiring>(
        ComposeWiring::Parts{*window, *window->emailPage(), *m_pages, *window->actions(),
                             *window->statusPane1(), *window->progressBar(), *window},
        m_settings);
    // The compose side's busy state drives the window's sending state.
    connect(m_compose.get(), &ComposeWiring::busyChanged, window, &TfrmMain::setSending);
    connect(m_compose.get(), &ComposeWiring::drawModeRequested, window,
            [window] { window->SetMode(MouseMode::Draw); });
}

void MainWiring::buildHelp() {
    TfrmMain* window = m_window.get();
    // The ini is held here and declared before m_help, so it is destroyed after the help commands
    // it is handed to.
    m_updateIni = SettingsStore::openIniFile(QStringLiteral("shotwire.ini"));
    m_help = std::make_unique<HelpCommands>(
        UpdateConfig::builtIn(), *m_updateIni, *m_shutdownTabs,
        UpdateCheck::StatusBar{window->statusPane1(), window->progressBar()}, window);
    connect(m_help.get(), &HelpCommands::restartRequested, window, &TfrmMain::endForRestart);
}

void MainWiring::grab(CaptureArea area) {
    m_grab->grab(area);
}

void MainWiring::buildWorkSafe() {
    setRecoveryFolder(WorkSafe::defaultRecoveryFolder());
    // Moves, crops and restyles change a tab without a signal; a look every second finds them.
    // A new or edited callout is written at once.
    m_keepTimer = new QTimer(this);
    m_keepTimer->setInterval(1000);
    // Each timer tick keeps work in the Settled manner; the callout signals below use Now.
    connect(m_keepTimer, &QTimer::timeout, this, [this] { keepWork(WorkSafe::When::Settled); });
    m_keepTimer->start();
    // Queued, so keeping runs once control returns to the event loop, after the code that emitted
    // the signal has finished.
    connect(m_annotate.get(), &AnnotateController::commentsAdded, this, &MainWiring::keepWorkSoon,
            Qt::QueuedConnection);
    connect(m_annotate.get(), &AnnotateController::commentTextChanged, this,
            &MainWiring::keepWorkSoon, Qt::QueuedConnection);
}

void MainWiring::setRecoveryFolder(const QString& folder) {
    // This replaces any earlier WorkSafe, which unique_ptr then destroys; buildWorkSafe calls it
    // first with the default folder.
    m_workSafe = std::make_unique<WorkSafe>(*m_pages, m_files, m_settings, folder);
}

void MainWiring::keepWorkSoon() {
    keepWork(WorkSafe::When::Now);
}

void MainWiring::keepWork(WorkSafe::When when) {
    QStringList failures;
    // Failures are collected into the list rather than stopping the keeping; each becomes one
    // stderr line beginning "shotwire: ".
    m_workSafe->keepModified(when, &failures);
    for (const QString& failure : failures) {
        // Not a question: this runs on its own every second and must never block the user.
        std::fprintf(stderr, "shotwire: %s\n", failure.toLocal8Bit().constData());
    }
}

bool MainWiring::InitMain(TfrmEmailProperties& accountEditor, SecretStore* secrets) {
    // Draw mode is set first, before the settings are read.
    m_window->SetMode(MouseMode::Draw);
    // The Properties dialog must exist first, because MainStart::InitMain is handed it.
    createProperties(accountEditor, secrets);
    const MainStart::Values v = MainStart::InitMain(*m_registry, m_settings, *m_properties,
                                                    QCoreApplication::applicationDirPath());
    // On false, the settings are not committed, the commands are not enabled and the window is not
    // shown.
    if (!v.keyAvailable) {
        return false;
    }
    Settings::Values live = m_settings.values();
    // With no stored folder, an empty string is passed to SwFolder::Resolve.
    live.swFolder = SwFolder::Resolve(v.storedSWFolder.value_or(QString()));
    m_settings.commit(live);
    m_window->actions()->checkFormat(live.format);
    m_annotate->takeDrawingDefaults();
    m_fromList->UpdateMainFromCB();
    m_window->DisableTabCommands(false);
    // The window stays hidden only when start-minimized is set and the tray can hide it; without
    // such a tray it is shown anyway.
    if (!live.startMinimized || !m_window->tray().canHideWindow()) {
        m_window->show();
    }
    return true;
}

void MainWiring::createProperties(TfrmEmailProperties& accountEditor, SecretStore* secrets) {
    TfrmMain* window = m_window.get();
    // The window owns the dialog through its Qt parent; m_properties does not delete it.
    m_properties = new TfrmProperties(m_settings, accountEditor, secrets, window);
    window->setProperties(m_properties);
    TfrmProperties* properties = m_properties;
    WaylandNotice::WhenDesktopOwnsKey(
        properties, [properties] { properties->setDesktopOwnsHotKey(WaylandNotice::FieldText()); });
    // Connected before the settings are read, so the stored hot key is registered at once.
    TfisHotKey* hotKey = m_hotKey;
    connect(properties, &TfrmProperties::hotKeyChanged, hotKey, &TfisHotKey::setKey);
    connect(properties, &TfrmProperties::hotKeySwitchedOn, hotKey,
            [hotKey] { hotKey->setEnabled(true); });
    // FormCreate reads the registry after the hot-key connections above, so the stored key reaches
    // the hot key.
    properties->FormCreate(*m_registry);
    m_annotate->setDrawingStyleDialog(properties);
    m_fromList = new MainFromList(m_settings.accounts(), window->emailPage()->cbFrom(), window);
    // Closing Properties refreshes the From list from the accounts.
    connect(properties, &TfrmProperties::closed, m_fromList, &MainFromList::UpdateMainFromCB);
}

void MainWiring::settleDocuments() {
    if (m_window->keepsModifiedWork()) {
        // Ended from outside (signal, session without questions): unsaved work stays on disk,
        // for the next start to offer back.
        keepWorkSoon();
        // The files just written as recovery copies are taken off the working list, so
        // deleteWorkingFiles below leaves them on disk.
        for (const QString& path : m_workSafe->modifiedWorkingFiles()) {
            m_files.WorkingFiles.removeAll(path);
        }
    } else {
        // Otherwise the recovery copies are dropped.
        m_workSafe->dropRecoveryCopies();
    }
    m_files.deleteWorkingFiles();
    // Every end that gets here has settled its documents; a crash never does and keeps the
    // whole journal for the next start.
    m_files.tidyJournal(m_workSafe->recoveryFolder());
    // Both lists end empty once the files are dealt with.
    m_files.WorkingFiles.clear();
    m_files.KeptFiles.clear();
}
