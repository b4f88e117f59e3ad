#include "app/ShotwireApp.h"

#include <QApplication>
#include <QGuiApplication>
#include <QSessionManager>

#include "annotate/AnnotateController.h"
#include "annotate/FlashingRectangle.h"
#include "annotate/TfrmComment.h"
#include "app/ComposeWiring.h"
#include "app/CrashRecovery.h"
#include "app/MailFolderChanger.h"
#include "app/MailWindows.h"
#include "app/MainActions.h"
#include "app/MainWiring.h"
#include "app/SettingsDataPath.h"
#include "app/SingleInstance.h"
#include "app/StartupPrompts.h"
#include "app/StopNote.h"
#include "app/TfrmMain.h"
#include "app/TfrmSplash.h"
#include "app/TrayIcon.h"
#include "app/UnixSignalWatcher.h"
#include "capture/CaptureArea.h"
#include "capture/WaylandNotice.h"
#include "compose/TfrmAttachments.h"
#include "compose/TfrmRecipient.h"
#include "compose/TfrmSelectFromList.h"
#include "delivery/SendingState.h"
#include "documents/DocumentFiles.h"
#include "documents/KeptJournal.h"
#include "documents/WorkSafe.h"
#include "mailstore/DatabaseMaintenance.h"
#include "mailstore/TSWDM.h"
#include "oauth/AccountSignIn.h"
#include "oauth/OAuthTokens.h"
#include "settings/KeychainSecretStore.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"
#include "settings/WindowLayout.h"
#include "update/HelpCommands.h"
#include "update/UpdateOutcome.h"
#include "util/CommandGuard.h"
#include "util/CurrentPrompts.h"
#include "util/Prompts.h"
#include "util/TempFolder.h"
#include "util/WaitCursor.h"
#include "viewer/MessageViewOpener.h"

namespace {

CaptureArea grabArea(CommandLine::Grab grab) {
    switch (grab) {
        case CommandLine::Grab::Window:
            return CaptureArea::ForegroundWindow;
        case CommandLine::Grab::Screen:
            return CaptureArea::WholeScreen;
        case CommandLine::Grab::Region:
            return CaptureArea::Region;
        case CommandLine::Grab::Default:
        case CommandLine::Grab::None:
            break;
    }
    return CaptureArea::FromSetting;
}

}  // namespace

ShotwireApp::ShotwireApp(const CommandLine& commandLine)
    : m_commandLine(commandLine), m_signals(new UnixSignalWatcher(this)) {
    // From the first moment: a signal during a start-up question must end the program too.
    connect(m_signals, &UnixSignalWatcher::terminationRequested, this,
            &ShotwireApp::signalReceived);
}

ShotwireApp::~ShotwireApp() {
    finish();
}

bool ShotwireApp::start() {
    m_instance = new SingleInstance(SingleInstance::defaultSocketPath(), this);
    m_ownsInstance = m_instance->listen();
    connect(m_instance, &SingleInstance::argumentsReceived, this,
            [this](const QStringList& arguments) { handleArguments(arguments, true); });

    // The icon first: it is what tells the user the program is there, and it needs nothing
    // else of the program.
    auto tray = std::make_unique<TrayIcon>();
    tray->show();
    auto splash = std::make_unique<TfrmSplash>();
    splash->showAndLock();
    StartupPrompts startupPrompts(splash.get());
    QApplication::setQuitOnLastWindowClosed(false);

    m_registry = std::make_unique<SettingsStore>(SettingsStore::openUserSettings());
    m_settings = std::make_unique<Settings>();
    m_wiring = std::make_unique<MainWiring>(*m_settings, m_registry.get(), tray.release());
    m_main = &m_wiring->window();
    connect(m_main, &TfrmMain::terminateRequested, this, &ShotwireApp::terminate);
    findLeftovers();
    m_layouts = std::make_unique<WindowLayout>(*m_registry);
    m_layouts->attach(m_main, QStringLiteral("MainForm"));
    auto accountEditor = std::make_unique<TfrmEmailProperties>(m_settings->accounts());
    TfrmEmailProperties& editor = *accountEditor;
    m_windows.push_back(std::move(accountEditor));
    auto select = std::make_unique<TfrmSelectFromList>();
    m_layouts->attach(select.get(), QStringLiteral("SelectForm"));
    m_wiring->setSelectionDialog(select.get());
    m_windows.push_back(std::move(select));
    m_secrets = std::make_unique<KeychainSecretStore>();
    m_tokens = std::make_unique<OAuthTokens>(m_secrets.get());
    m_accountSignIn =
        std::make_unique<AccountSignIn>(m_settings->accounts(), *m_tokens, CurrentPrompts::get());
    connect(&editor, &TfrmEmailProperties::signInRequested, m_accountSignIn.get(),
            &AccountSignIn::signIn);
    m_started = m_wiring->InitMain(editor, m_secrets.get());
    // The mail store needs no settings file: one that cannot be made ends only the main
    // window's own start, and mail stays usable for the run.
    createDataModule(startupPrompts);
    // The comment editor is made with the main window's drawing controller.
    m_layouts->attach(m_wiring->annotate().commentEditor(), QStringLiteral("CommentForm"),
                      WindowLayout::Kept::PositionOnly);
    m_layouts->attach(m_wiring->compose().attachmentsPicker(), QStringLiteral("AttachmentsForm"));
    if (m_mailStore) {
        MainActions* actions = m_main->actions();
        using C = CommandState::Command;
        const MailWindows::Commands commands{
            {actions->action(C::ManageOutboxButton), actions->action(C::EmailManageOutbox)},
            actions->action(C::ManageSentButton)};
        m_mailWindows = std::make_unique<MailWindows>(*m_mailStore, *m_settings, *m_registry,
                                                      *m_layouts, CurrentPrompts::get(), commands);
        connect(&m_mailWindows->sending(), &SendingState::changed, m_main, &TfrmMain::setSending);
        m_mailWindows->setRecipientChooser(m_recipientBook);
        m_messageView = std::make_unique<MessageViewOpener>(*m_mailStore, m_layouts.get());
        m_mailWindows->setMessageOpener(m_messageView.get());
        m_mailWindows->setTokens(m_tokens.get());
        // After a send the Outbox manager shows the new message.
        connect(&m_wiring->compose(), &ComposeWiring::manageOutboxRequested, m_mailWindows.get(),
                &MailWindows::showOutbox);
    }
    // Held with the other notices until the start is done.
    const QString updateFailure = UpdateOutcome::takeFailure();
    if (!updateFailure.isEmpty()) {
        Prompts::instance().error(updateFailure);
    }
    splash.reset();
    startupPrompts.release();

    connect(qApp, &QGuiApplication::commitDataRequest, m_main, &TfrmMain::commitData,
            Qt::DirectConnection);

    if (m_started) {
        // Queued, so the tray icon is up before the account question can open a dialog.
        QMetaObject::invokeMethod(
            m_main,
            [this] {
                offerLeftovers();
                m_main->CheckSMTPandFrom();
                m_wiring->help().checkAtStart();
            },
            Qt::QueuedConnection);
    }
    if (m_commandLine.grab == CommandLine::Grab::None) {
        WaylandNotice::ShowAtStart(*m_settings);
    }
    handleArguments(m_commandLine.forwardedArguments(), false);
    // Requests from copies started meanwhile (the tray icon is up early) are acted on now.
    m_instance->acceptRequests();
    return true;
}

void ShotwireApp::createDataModule(StartupPrompts& startupPrompts) {
    m_dataPath = std::make_unique<SettingsDataPath>(*m_settings, *m_registry);
    m_mailStore =
        std::make_unique<TSWDM>(CurrentPrompts::get(), *m_dataPath, TempFolder::TempFolderPath());
    // The repair of data files that do not open waits for the box that announces it, and a
    // stop while the box waits ends the program without it.
    m_mailStore->setRepairGate([this] { return !m_ending; });
    startupPrompts.holdNotices(false);
    {
        WaitCursor wait;
        m_mailStore->open();
    }
    startupPrompts.holdNotices(true);
    m_folderChanger = std::make_unique<MailFolderChanger>(*m_mailStore);
    auto book = std::make_unique<TfrmRecipient>(*m_mailStore);
    m_recipientBook = book.get();
    m_layouts->attach(book.get(), QStringLiteral("RecipientForm"));
    m_wiring->compose().attachStore(*m_mailStore, *book);
    m_windows.push_back(std::move(book));
    TfrmProperties* properties = m_wiring->properties();
    properties->setDataFolderChanger(m_folderChanger.get());
    const auto maintain = [this](QString (DatabaseMaintenance::*command)()) {
        return [this, command] {
            RunGuarded([this, command] {
                WaitCursor wait;
                (DatabaseMaintenance(m_mailStore->database(), m_mailStore->prompts()).*command)();
            });
        };
    };
    connect(properties, &TfrmProperties::repairDatabaseRequested, this,
            maintain(&DatabaseMaintenance::Repair));
    connect(properties, &TfrmProperties::optimiseDatabaseRequested, this,
            maintain(&DatabaseMaintenance::Optimise));
    connect(properties, &TfrmProperties::emptyDatabaseRequested, this,
            maintain(&DatabaseMaintenance::Empty));
}

void ShotwireApp::handleArguments(const QStringList& arguments, bool fromOtherInstance) {
    const CommandLine request = CommandLine::parse(arguments);
    if (request.grab == CommandLine::Grab::None) {
        // A second start with nothing to do brings the running window forward.
        if (fromOtherInstance) {
            m_main->postShowAndRaise();
        }
        return;
    }
    if (WaylandNotice::BlocksGrabs()) {
        WaylandNotice::ShowOnce();
        return;
    }
    const CaptureArea area = grabArea(request.grab);
    // Queued, so a grab asked for at start-up runs once the event loop is up.
    QMetaObject::invokeMethod(
        m_main, [this, area] { m_wiring->grab(area); }, Qt::QueuedConnection);
}

void ShotwireApp::terminate() {
    m_ending = true;
    // quit() would first ask every window to close, and the main window refuses (it hides).
    // exit() also ends every question's loop that is waiting, and any later one at once.
    QCoreApplication::exit(0);
}

void ShotwireApp::signalReceived() {
    if (m_main) {
        m_main->endWithoutQuestions();
    } else {
        terminate();
    }
}

void ShotwireApp::findLeftovers() {
    const QString temp = TempFolder::TempFolderPath();
    m_wiring->files().setJournal(KeptJournal(temp + QStringLiteral("kept.list")));
    // Another copy's documents are its own business; only the copy that owns the instance
    // socket looks.
    if (!m_ownsInstance) {
        return;
    }
    CrashRecovery::removeReservedNames(temp);
    m_lastEnd =
        StopNote(temp).take() ? CrashRecovery::LastEnd::Stopped : CrashRecovery::LastEnd::Crashed;
    m_leftovers = CrashRecovery::findLeftovers(temp, m_wiring->workSafe().recoveryFolder(),
                                               m_wiring->files());
    m_crashLeftoversOpen = !m_leftovers.isEmpty() && m_lastEnd == CrashRecovery::LastEnd::Crashed;
}

void ShotwireApp::offerLeftovers() {
    if (m_leftovers.isEmpty() || m_ending) {
        return;
    }
    const QStringList documents = std::exchange(m_leftovers, {});
    const bool reopen =
        Prompts::instance().confirm(CrashRecovery::question(documents.size(), m_lastEnd));
    if (m_ending) {
        return;  // ended while asking: the documents wait for the next start
    }
    m_crashLeftoversOpen = false;
    if (reopen) {
        CrashRecovery::reopen(documents, m_wiring->documents(), m_wiring->files());
        m_main->showAndRaise();
    } else {
        CrashRecovery::discard(documents);
    }
}

void ShotwireApp::noteStop() {
    if (m_ownsInstance && m_main && m_main->keepsModifiedWork() && !m_crashLeftoversOpen) {
        StopNote(TempFolder::TempFolderPath()).write();
    }
}

void ShotwireApp::finish() {
    if (m_finished) {
        return;
    }
    m_finished = true;
    noteStop();
    if (m_main && m_started) {
        if (m_main->isVisible()) {
            m_layouts->save(m_main, QStringLiteral("MainForm"));
        }
        // Writes every setting while the windows (and the secret store's loop) still exist.
        m_wiring->properties()->FormDestroy();
    }
    // The mail windows read the main window's commands and the mail store's connection.
    m_mailWindows.reset();
    m_messageView.reset();
    // The main window first: its Properties dialog refers to the account editor.
    m_main = nullptr;
    m_wiring.reset();
    while (!m_windows.empty()) {
        m_windows.pop_back();
    }
}
