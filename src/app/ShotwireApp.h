#pragma once

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

#include "app/CommandLine.h"
#include "app/CrashRecovery.h"

class QWidget;
class KeychainSecretStore;
class AccountSignIn;
class OAuthTokens;
class MailFolderChanger;
class MailWindows;
class MainWiring;
class MessageViewOpener;
class TfrmRecipient;
class SettingsDataPath;
class TSWDM;
class Settings;
class SettingsStore;
class WindowLayout;
class SingleInstance;
class StartupPrompts;
class TfrmMain;
class UnixSignalWatcher;

// The program's life: the start-up order, the windows that live until exit, and the
// orderly end (settings written, windows destroyed, working documents removed).
class ShotwireApp : public QObject {
    Q_OBJECT
  public:
    explicit ShotwireApp(const CommandLine& commandLine);
    ~ShotwireApp() override;

    // Builds everything in order; false when the program cannot run (message already given).
    bool start();
    // Tears down in order; called after the event loop has ended.
    void finish();

    // True once the program is to end (a shutdown, a signal); main() then runs no event loop.
    bool ending() const { return m_ending; }

  private:
    // The data module: opens the mail database (asking for its folder at a first start) and
    // serves the Properties dialog's Database page and folder change.
    void createDataModule(StartupPrompts& startupPrompts);
    void handleArguments(const QStringList& arguments, bool fromOtherInstance);
    void terminate();
    void signalReceived();
    void findLeftovers();
    void offerLeftovers();
    // At the end: a run ended from outside notes so for the next start, unless a crash's
    // leftovers are still unanswered (those stay a crash's).
    void noteStop();

    CommandLine m_commandLine;
    std::unique_ptr<SettingsStore> m_registry;
    std::unique_ptr<Settings> m_settings;  // outlives every window that reads it
    std::unique_ptr<WindowLayout> m_layouts;
    std::unique_ptr<KeychainSecretStore> m_secrets;
    std::unique_ptr<OAuthTokens> m_tokens;
    std::unique_ptr<AccountSignIn> m_accountSignIn;
    std::unique_ptr<SettingsDataPath> m_dataPath;
    std::unique_ptr<TSWDM> m_mailStore;  // SWDM
    std::unique_ptr<MailFolderChanger> m_folderChanger;
    std::unique_ptr<MessageViewOpener> m_messageView;  // a double-clicked stored message
    std::unique_ptr<MailWindows> m_mailWindows;        // Outbox manager, Sent Items, Sending
    TfrmRecipient* m_recipientBook = nullptr;          // owned by m_windows
    std::unique_ptr<MainWiring> m_wiring;  // the main window and the subsystems behind it
    TfrmMain* m_main = nullptr;            // owned by m_wiring
    std::vector<std::unique_ptr<QWidget>> m_windows;  // destroyed in reverse order
    SingleInstance* m_instance = nullptr;
    UnixSignalWatcher* m_signals = nullptr;
    QStringList m_leftovers;  // documents a run that did not clean up left behind
    CrashRecovery::LastEnd m_lastEnd = CrashRecovery::LastEnd::Crashed;
    bool m_crashLeftoversOpen = false;  // a crash's leftovers not yet answered
    bool m_ownsInstance = false;
    bool m_ending = false;
    bool m_finished = false;
    bool m_started = false;
};
