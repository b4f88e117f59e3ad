#include "app/TfrmMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMetaObject>
#include <QProgressBar>
#include <QSessionManager>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <cstdio>

#include "annotate/AnnotateController.h"
#include "annotate/FlashingRectangle.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/ClipboardImage.h"
#include "app/ComposeWiring.h"
#include "app/EmailPage.h"
#include "app/Glyphs.h"
#include "app/GrabWiring.h"
#include "app/MainActions.h"
#include "app/PagesShutdown.h"
#include "app/QtSessionEnd.h"
#include "app/ShutdownRoutine.h"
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
#include "documents/WorkSafe.h"
#include "settings/AccountCheck.h"
#include "settings/MainFromList.h"
#include "settings/MainStart.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmProperties.h"
#include "update/HelpCommands.h"
#include "update/UpdateConfig.h"
#include "util/CommandGuard.h"
#include "util/OpenTabs.h"
#include "util/PictureMemory.h"
#include "util/Prompts.h"

using C = CommandState::Command;

TfrmMain::TfrmMain(Settings& settings, SettingsStore* registry, TrayIcon* tray, QWidget* parent)
    : QMainWindow(parent),
      m_settings(settings),
      m_registry(registry),
      m_actions(new MainActions(this)),
      m_pageControl(new QTabWidget(this)),
      m_emailPage(new EmailPage(m_pageControl)),
      m_tray(tray ? tray : new TrayIcon(this)),
      m_pages(std::make_unique<TImagePages>(m_pageControl, this)),
      m_documents(std::make_unique<DocumentCommands>(*m_pages, m_files, settings, this)) {
    m_tray->setParent(this);
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Shotwire"));
    setWindowIcon(Glyphs::appIcon());
    setMinimumSize(685, 400);
    resize(685, 427);

    m_pageControl->setObjectName(QStringLiteral("PageControl1"));
    m_pageControl->setAccessibleName(QStringLiteral("Pages"));
    m_pageControl->addTab(m_emailPage, QStringLiteral("EMail"));
    setCentralWidget(m_pageControl);
    buildStatusBar();
    connectCommands();
    connectDocumentCommands();
    buildCapture();
    buildLegend();
    buildAnnotate();
    buildCompose();
    buildHelp();
    buildWorkSafe();
    m_tray->show();
}

TfrmMain::~TfrmMain() {
    FormDestroy();
}

void TfrmMain::buildStatusBar() {
    // Sunken panes read as panes; the window is maximised on first use, so no size grip.
    const auto pane = [this](const char* name, const char* accessibleName) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(name));
        label->setAccessibleName(QString::fromLatin1(accessibleName));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        return label;
    };
    m_status1 = pane("StatusPane1", "Status");
    m_status1->setFixedWidth(378);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->setAccessibleName(QStringLiteral("Progress"));
    m_progress->setTextVisible(false);
    m_progress->setFixedWidth(150);
    m_progress->setRange(0, 100);
    // Idle shows an empty bar, not a chunk.
    m_progress->reset();
    m_status2 = pane("StatusPane2", "Details");
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(m_status1);
    statusBar()->addWidget(m_progress);
    statusBar()->addWidget(m_status2, 1);
}

void TfrmMain::connectCommands() {
    auto on = [this](QAction* a, void (TfrmMain::*slot)()) {
        connect(a, &QAction::triggered, this, [this, slot] { (this->*slot)(); });
    };
    on(m_actions->action(C::CloseButton), &TfrmMain::bnQuitClick);
    on(m_actions->action(C::FileClose), &TfrmMain::bnQuitClick);
    on(m_actions->action(C::FileShutdown), &TfrmMain::Shutdown1Click);
    on(m_actions->action(C::FileProperties), &TfrmMain::Options1Click);
    on(m_tray->shutdownItem(), &TfrmMain::Shutdown1Click);
    on(m_tray->editItem(), &TfrmMain::EditImagesClick);
    on(m_tray->propertiesItem(), &TfrmMain::Options1Click);
    connect(m_tray, &TrayIcon::doubleClicked, this, &TfrmMain::EditImagesClick);
    connect(m_tray, &TrayIcon::aboutToPopup, this, [this] { m_tray->mnuMainPopup(Sending); });

    // The mode follows the checked state, not the click: a screen reader's toggle action and
    // the keyboard check a button without triggering it.
    const auto modeSwitch = [this](QAction* a, MouseMode mode) {
        connect(a, &QAction::toggled, this, [this, mode](bool checked) {
            if (checked && m_annotate->Mode() != mode) {
                SetMode(mode);
            }
        });
    };
    modeSwitch(m_actions->drawButton(), MouseMode::Draw);
    modeSwitch(m_actions->moveButton(), MouseMode::Move);
    modeSwitch(m_actions->cropButton(), MouseMode::Crop);
    modeSwitch(m_actions->drawItem(), MouseMode::Draw);
    modeSwitch(m_actions->moveItem(), MouseMode::Move);
    modeSwitch(m_actions->cropItem(), MouseMode::Crop);
    modeSwitch(m_actions->redactButton(), MouseMode::Redact);
    modeSwitch(m_actions->redactItem(), MouseMode::Redact);
    for (int f = 0; f < 3; ++f) {
        connect(m_actions->formatItem(f), &QAction::triggered, this,
                [this, f] { chooseFormat(f); });
    }
}

void TfrmMain::connectDocumentCommands() {
    auto on = [this](QAction* a, void (TfrmMain::*slot)()) {
        connect(a, &QAction::triggered, this, slot);
    };
    on(m_actions->action(C::NewButton), &TfrmMain::bnDeleteAllClick);
    on(m_actions->action(C::FileNew), &TfrmMain::bnDeleteAllClick);
    on(m_actions->action(C::LoadImageButton), &TfrmMain::bnLoadFromFileClick);
    on(m_actions->action(C::FileLoadImage), &TfrmMain::bnLoadFromFileClick);
    on(m_tray->loadImageItem(), &TfrmMain::Loadimage1Click);
    on(m_actions->action(C::SaveImageAsButton), &TfrmMain::bnSaveToFileClick);
    on(m_actions->action(C::FileSaveImage), &TfrmMain::bnSaveToFileClick);
    on(m_actions->action(C::SaveImageButton), &TfrmMain::bnSaveClick);
    on(m_actions->action(C::SaveAllButton), &TfrmMain::bnSaveAllClick);
    on(m_actions->action(C::FileSaveAll), &TfrmMain::bnSaveAllClick);
    on(m_actions->action(C::DeleteTabButton), &TfrmMain::bnCloseTabClick);
    on(m_actions->action(C::EditDeleteTab), &TfrmMain::bnCloseTabClick);
    connect(m_documents.get(), &DocumentCommands::showMainWindowRequested, this,
            &TfrmMain::showAndRaise);
    connect(m_pages.get(), &TImagePages::pagesChanged, this,
            [this](int tabCount, bool) { followPages(tabCount); });
    m_shutdownTabs = std::make_unique<PagesShutdown>(*m_pages, *m_documents, m_files, [this] {
        if (!isVisible()) {
            showAndRaise();
        }
    });
}

void TfrmMain::buildCapture() {
    m_screenGrab = std::make_unique<tScreenGrab>(CaptureBackends::CreateScreenBackend());
    m_grabTarget = std::make_unique<GrabWiring>(*m_pages, m_files);
    m_grab = std::make_unique<GrabCommand>(*m_screenGrab, m_settings, *m_grabTarget);
    m_grab->setMainWindow(this);
    connect(m_grab.get(), &GrabCommand::grabbed, this, &TfrmMain::showAndRaise);
    m_clipboard = std::make_unique<ClipboardImage>(*m_pages, *m_grabTarget, m_settings);
    ClipboardImage* clip = m_clipboard.get();
    connect(m_actions->action(C::EditCopyImage), &QAction::triggered, this,
            [clip] { RunGuarded([clip] { clip->copyImage(); }); });
    connect(m_actions->action(C::EditPasteImage), &QAction::triggered, this,
            [clip] { RunGuarded([clip] { clip->pasteImage(); }); });
    m_hotKey = new TfisHotKey(CaptureBackends::CreateHotKeyBackend(), this);
    connect(m_hotKey, &TfisHotKey::OnHotKey, this, [this] { HKHotKey(); });
}

void TfrmMain::buildLegend() {
    m_legend = std::make_unique<LegendModel>();
    m_legendLinks = std::make_unique<ImagePagesLegend>(*m_pages);
    m_legend->setComments(m_legendLinks.get());
    m_memoBinding = std::make_unique<MemoBinding>(m_emailPage->Memo1(), *m_legend);
    m_legendCommands = std::make_unique<LegendCommands>(*m_legend, *m_pages, this);
    for (C c : {C::AddLegendButton, C::EditAddLegend}) {
        connect(m_actions->action(c), &QAction::triggered, this, &TfrmMain::bnLegendClick);
    }
    connect(m_pages.get(), &TImagePages::mailResetRequested, m_legendCommands.get(),
            &LegendCommands::New);
}

void TfrmMain::buildCompose() {
    m_compose = std::make_unique<ComposeWiring>(
        ComposeWiring::Parts{*this, *m_emailPage, *m_pages, *m_actions, *m_status1, *m_progress,
                             *this},
        m_settings);
    connect(m_compose.get(), &ComposeWiring::busyChanged, this, &TfrmMain::setSending);
    connect(m_compose.get(), &ComposeWiring::drawModeRequested, this,
            [this] { SetMode(MouseMode::Draw); });
}

void TfrmMain::setSelectionDialog(TfrmSelectFromList* dialog) {
    m_selectDialog = dialog;
    m_legendCommands->setChooser(dialog);
}

void TfrmMain::buildAnnotate() {
    m_annotate = std::make_unique<AnnotateController>(*m_pages, m_settings, this);
    connect(m_annotate.get(), &AnnotateController::modeChanged, this,
            [this](MouseMode mode) { m_actions->showMode(static_cast<int>(mode)); });
    connect(m_annotate.get(), &AnnotateController::commentsAdded, m_legendCommands.get(),
            &LegendCommands::AddMissingEntries);
    connect(m_annotate.get(), &AnnotateController::commentRemoving, m_legendCommands.get(),
            &LegendCommands::RemoveEntryOf);
    connect(m_annotate.get(), &AnnotateController::commentTextChanged, m_legendCommands.get(),
            &LegendCommands::ReplaceEntryTextOf);
    connect(m_annotate.get(), &AnnotateController::commentRestored, m_legendCommands.get(),
            &LegendCommands::RestoreEntryOf);
    m_actions->addUndoItems(m_annotate->UndoItem, m_annotate->RedoItem);
    connect(m_annotate.get(), &AnnotateController::saveImageRequested, this,
            &TfrmMain::bnSaveToFileClick);

    auto guarded = [this](QAction* action, std::function<void()> command) {
        connect(action, &QAction::triggered, this, [command] { RunGuarded(command); });
    };
    AnnotateCommands* c = &m_annotate->commands();
    guarded(m_actions->cropButton(), [c] { c->cropImage(true); });
    guarded(m_actions->action(C::ClearButton), [c] { c->clearComments(); });
    guarded(m_actions->action(C::EditClear), [c] { c->clearComments(); });
    guarded(m_actions->action(C::DrawingPropertiesButton), [c] { c->editDrawingDefaults(); });
}

void TfrmMain::buildHelp() {
    m_updateIni = SettingsStore::openIniFile(QStringLiteral("shotwire.ini"));
    m_help = new HelpCommands(UpdateConfig::builtIn(), *m_updateIni, *m_shutdownTabs,
                              {m_status1, m_progress}, this, nullptr, this);
    const std::pair<const char*, void (TfrmMain::*)()> items[] = {
        {"Help Contents", &TfrmMain::HelpContents1Click},
        {"&Whats New", &TfrmMain::WhatsNew1Click},
        {"FA&Q", &TfrmMain::ShotwireFAQ1Click},
        {"&Forum", &TfrmMain::ShotwireForum1Click},
        {"Report a bug", &TfrmMain::Reportabug1Click},
        {"Tell a friend", &TfrmMain::Tellafriend1Click},
        {"Tell us what you think", &TfrmMain::Telluswhatyouthink1Click},
        {"Shotwire Update", &TfrmMain::ShotwireUpdate1Click},
        {"A&bout", &TfrmMain::About1Click},
    };
    for (const auto& [caption, slot] : items) {
        if (QAction* item = m_actions->helpItem(QString::fromLatin1(caption))) {
            connect(item, &QAction::triggered, this, slot);
        }
    }
    // The update's restart ends the program as a confirmed shutdown does: settings written,
    // working documents that no save kept removed.
    connect(m_help, &HelpCommands::restartRequested, this, [this] {
        m_shutdownConfirmed = true;
        emit terminateRequested();
    });
}

void TfrmMain::HKHotKey(CaptureArea area) {
    m_grab->grab(area);
}

void TfrmMain::followPages(int tabCount) {
    if (tabCount < m_tabCount) {
        // A closed tab's pictures are freed; without this the memory stays with the process.
        QMetaObject::invokeMethod(this, &PictureMemory::ReturnFreeMemory, Qt::QueuedConnection);
    }
    m_tabCount = tabCount;
    updateCommandState();
    // With one image tab the send button sends at once; with more it offers "All"/"Current".
    if (QToolButton* send = m_actions->sendButton()) {
        if (tabCount >= 2) {
            send->setMenu(m_actions->sendMenu());
            send->setPopupMode(QToolButton::InstantPopup);
        } else if (tabCount == 1) {
            send->setMenu(nullptr);
        }
    }
}

void TfrmMain::buildWorkSafe() {
    setRecoveryFolder(WorkSafe::defaultRecoveryFolder());
    // Moves, crops and restyles change a tab without a signal; a look every second finds them.
    // A new or edited callout is written at once.
    m_keepTimer = new QTimer(this);
    m_keepTimer->setInterval(1000);
    connect(m_keepTimer, &QTimer::timeout, this, [this] { keepWork(WorkSafe::When::Settled); });
    m_keepTimer->start();
    connect(m_annotate.get(), &AnnotateController::commentsAdded, this, &TfrmMain::keepWorkSoon,
            Qt::QueuedConnection);
    connect(m_annotate.get(), &AnnotateController::commentTextChanged, this,
            &TfrmMain::keepWorkSoon, Qt::QueuedConnection);
}

void TfrmMain::setRecoveryFolder(const QString& folder) {
    m_workSafe = std::make_unique<WorkSafe>(*m_pages, m_files, m_settings, folder);
}

void TfrmMain::keepWorkSoon() {
    keepWork(WorkSafe::When::Now);
}

void TfrmMain::keepWork(WorkSafe::When when) {
    QStringList failures;
    m_workSafe->keepModified(when, &failures);
    for (const QString& failure : failures) {
        // Not a question: this runs on its own every second and must never block the user.
        std::fprintf(stderr, "shotwire: %s\n", failure.toLocal8Bit().constData());
    }
}

bool TfrmMain::InitMain(TfrmEmailProperties& accountEditor, SecretStore* secrets) {
    SetMode(MouseMode::Draw);
    createProperties(accountEditor, secrets);
    const MainStart::Values v = MainStart::InitMain(*m_registry, m_settings, *m_properties,
                                                    QCoreApplication::applicationDirPath());
    if (!v.keyAvailable) {
        return false;
    }
    Settings::Values live = m_settings.values();
    live.swFolder = SwFolder::Resolve(v.storedSWFolder.value_or(QString()));
    m_settings.commit(live);
    m_actions->checkFormat(live.format);
    m_annotate->takeDrawingDefaults();
    m_fromList->UpdateMainFromCB();
    DisableTabCommands(false);
    if (!live.startMinimized || !m_tray->canHideWindow()) {
        show();
    }
    return true;
}

void TfrmMain::createProperties(TfrmEmailProperties& accountEditor, SecretStore* secrets) {
    m_properties = new TfrmProperties(m_settings, accountEditor, secrets, this);
    TfrmProperties* properties = m_properties;
    WaylandNotice::WhenDesktopOwnsKey(
        properties, [properties] { properties->setDesktopOwnsHotKey(WaylandNotice::FieldText()); });
    // Connected before the settings are read, so the stored hot key is registered at once.
    connect(m_properties, &TfrmProperties::hotKeyChanged, m_hotKey, &TfisHotKey::setKey);
    connect(m_properties, &TfrmProperties::hotKeySwitchedOn, m_hotKey,
            [this] { m_hotKey->setEnabled(true); });
    m_properties->FormCreate(*m_registry);
    m_annotate->setDrawingStyleDialog(m_properties);
    m_fromList = new MainFromList(m_settings.accounts(), m_emailPage->cbFrom(), this);
    connect(m_properties, &TfrmProperties::closed, m_fromList, &MainFromList::UpdateMainFromCB);
}

void TfrmMain::chooseFormat(int format) {
    Settings::Values v = m_settings.values();
    v.format = format;
    m_settings.commit(v);
}

void TfrmMain::CheckSMTPandFrom() {
    AccountCheck::CheckSMTPandFrom(m_settings, [this] { Options1Click(); });
}

bool TfrmMain::editSenderAddress() {
    return m_properties->execWithTabs(TfrmProperties::General);
}

void TfrmMain::SetMode(MouseMode mode) {
    m_annotate->SetMode(mode);
}

void TfrmMain::DisableTabCommands(bool oneTab) {
    applyCommandState(oneTab ? 1 : 0);
}

void TfrmMain::EnableTabCommands(bool severalTabs) {
    applyCommandState(severalTabs ? 2 : 1);
}

void TfrmMain::applyCommandState(int tabCount) {
    m_actions->apply({tabCount, m_pageControl->currentIndex() <= 0, Sending});
    SyncDisabledItems();
}

void TfrmMain::SyncDisabledItems() {
    // Each command is one action shown greyed in place when disabled, so menus and toolbar
    // follow its state by themselves; nothing to swap.
}

void TfrmMain::updateCommandState() {
    const int tabs = m_pageControl->count() - 1;
    if (tabs <= 1) {
        DisableTabCommands(tabs == 1);
    }
    if (tabs > 0) {
        EnableTabCommands(tabs > 1);
    }
}

void TfrmMain::setSending(bool sending) {
    Sending = sending;
    updateCommandState();
}

void TfrmMain::Shutdown1Click() {
    m_shutdownConfirmed = ShutdownRoutine::run(*m_shutdownTabs);
    if (m_shutdownConfirmed) {
        emit terminateRequested();
    }
}

void TfrmMain::bnQuitClick() {
    if (QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier)) {
        Shutdown1Click();
    } else {
        hideToTray();
    }
}

void TfrmMain::EditImagesClick() {
    showAndRaise();
}

void TfrmMain::Options1Click() {
    if (m_properties && m_properties->execWithTabs(TfrmProperties::AllTabs)) {
        m_annotate->takeDrawingDefaults();
    }
}

void TfrmMain::bnLoadFromFileClick() {
    RunGuarded([this] { m_documents->loadDocument(); });
}

void TfrmMain::Loadimage1Click() {
    RunGuarded([this] { m_documents->loadDocumentFromTray(); });
}

void TfrmMain::bnSaveToFileClick() {
    RunGuarded([this] { m_documents->saveAs(); });
}

void TfrmMain::bnSaveClick() {
    RunGuarded([this] { m_documents->save(); });
}

void TfrmMain::bnSaveAllClick() {
    RunGuarded([this] { m_documents->saveAll(); });
}

void TfrmMain::bnCloseTabClick() {
    RunGuarded([this] { m_pages->closeCurrentTab(); });
}

void TfrmMain::bnDeleteAllClick() {
    RunGuarded([this] { m_pages->closeAllTabs(); });
}

void TfrmMain::bnLegendClick() {
    RunGuarded([this] { m_legendCommands->addLegend(); });
}

void TfrmMain::HelpContents1Click() {
    m_help->showContents();
}

void TfrmMain::WhatsNew1Click() {
    m_help->showWhatsNew();
}

void TfrmMain::ShotwireFAQ1Click() {
    m_help->openFaq();
}

void TfrmMain::ShotwireForum1Click() {
    m_help->openForum();
}

void TfrmMain::Reportabug1Click() {
    m_help->reportBug();
}

void TfrmMain::Tellafriend1Click() {
    m_help->tellFriend();
}

void TfrmMain::Telluswhatyouthink1Click() {
    m_help->sendFeedback();
}

void TfrmMain::About1Click() {
    m_help->showAbout();
}

void TfrmMain::ShotwireUpdate1Click() {
    m_help->checkNow();
}

void TfrmMain::postShowAndRaise() {
    QMetaObject::invokeMethod(this, &TfrmMain::showAndRaise, Qt::QueuedConnection);
}

void TfrmMain::showAndRaise() {
    if (isMinimized()) {
        setWindowState(windowState() & ~Qt::WindowMinimized);
    }
    if (!isVisible()) {
        show();
    }
    raise();
    activateWindow();
}

void TfrmMain::commitData(QSessionManager& manager) {
    QtSessionEnd session(manager);
    endSession(session);
}

void TfrmMain::endSession(SessionEnd& session) {
    m_shutdownConfirmed = false;
    if (!session.allowsInteraction()) {
        endWithoutQuestions();
        return;
    }
    Shutdown1Click();
    session.release();
    if (!m_shutdownConfirmed) {
        session.cancel();
    }
}

void TfrmMain::endWithoutQuestions() {
    m_keepModifiedWork = true;
    m_shutdownConfirmed = true;
    emit terminateRequested();
}

void TfrmMain::hideToTray() {
    if (!m_tray->canHideWindow()) {
        // Nothing to bring a hidden window back from: it stays on the task bar instead.
        if (!isMinimized()) {
            showMinimized();
        }
        return;
    }
    hide();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The close box only sends the window to the tray; the program lives on.
    event->ignore();
    hideToTray();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && isVisible()) {
        QMetaObject::invokeMethod(this, &TfrmMain::hideToTray, Qt::QueuedConnection);
    }
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) {
        FormActivate();
    }
    return QMainWindow::event(event);
}

void TfrmMain::FormActivate() {
    if (!m_activated) {
        m_activated = true;
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TfrmMain::FormDestroy() {
    if (m_keepModifiedWork) {
        // Ended from outside (signal, session without questions): unsaved work stays on disk,
        // for the next start to offer back.
        keepWorkSoon();
        for (const QString& path : m_workSafe->modifiedWorkingFiles()) {
            m_files.WorkingFiles.removeAll(path);
        }
    } else {
        m_workSafe->dropRecoveryCopies();
    }
    m_files.DeleteWorkingFiles();
    // Every end that gets here has settled its documents; a crash never does and keeps the
    // whole journal for the next start.
    m_files.TidyJournal(m_workSafe->recoveryFolder());
    m_files.WorkingFiles.clear();
    m_files.KeptFiles.clear();
}
