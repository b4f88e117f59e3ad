#pragma once

#include <QList>
#include <QObject>
#include <memory>

class QAction;

class MessageOpener;
class OAuthTokens;
class Prompts;
class RecipientChooser;
class SendingState;
class Settings;
class SettingsStore;
class TSWDM;
class TfrmManageOutbox;
class WindowLayout;

// The mail windows as the main window reaches them: the Outbox manager made once, Sent Items
// made for each opening, and the sending flag whose changes the main window's commands and
// tray menu follow.
class MailWindows : public QObject {
    Q_OBJECT
  public:
    // The commands that open the windows.
    struct Commands {
        QList<QAction*> manageOutbox;
        QAction* manageSent = nullptr;
    };

    MailWindows(TSWDM& store, Settings& settings, SettingsStore& registry, WindowLayout& layouts,
                Prompts& prompts, const Commands& commands, QObject* parent = nullptr);
    ~MailWindows() override;

    // The address book for Forward and the message view for double-clicks; either may stay
    // null (Forward then ends as if cancelled, a double-click does nothing).
    void setRecipientChooser(RecipientChooser* chooser) { m_chooser = chooser; }
    void setMessageOpener(MessageOpener* opener);
    void setTokens(OAuthTokens* tokens) { m_tokens = tokens; }

    SendingState& sending() { return *m_sending; }
    // Made at its first use: a program that never opens it does not pay for it at start.
    TfrmManageOutbox* outbox();

    // "Manage Outbox": also what the send command opens after queuing a message.
    void showOutbox();
    // "Manage sent messages".
    void showSent();

  private:
    bool storeUsable();

    TSWDM& m_store;
    Settings& m_settings;
    SettingsStore& m_registry;
    WindowLayout& m_layouts;
    Prompts& m_prompts;
    RecipientChooser* m_chooser = nullptr;
    MessageOpener* m_opener = nullptr;
    OAuthTokens* m_tokens = nullptr;
    std::unique_ptr<SendingState> m_sending;
    std::unique_ptr<TfrmManageOutbox> m_outbox;
};
