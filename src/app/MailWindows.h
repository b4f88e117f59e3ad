#pragma once

#include <QObject>
#include <memory>

class MessageOpener;
class OAuthTokens;
class Prompts;
class RecipientChooser;
class SendingState;
class Settings;
class SettingsStore;
class TSWDM;
class TfrmMain;
class TfrmManageOutbox;
class WindowLayout;

// The mail windows as the main window reaches them: the Outbox manager made once, Sent Items
// made for each opening, and the sending flag they share with the main window's commands and
// tray menu.
class MailWindows : public QObject {
    Q_OBJECT
  public:
    MailWindows(TfrmMain& main, TSWDM& store, Settings& settings, SettingsStore& registry,
                WindowLayout& layouts, Prompts& prompts, QObject* parent = nullptr);
    ~MailWindows() override;

    // The address book for Forward and the message view for double-clicks; either may stay
    // null (Forward then ends as if cancelled, a double-click does nothing).
    void setRecipientChooser(RecipientChooser* chooser) { m_chooser = chooser; }
    void setMessageOpener(MessageOpener* opener);
    void setTokens(OAuthTokens* tokens) { m_tokens = tokens; }

    SendingState& sending() { return *m_sending; }
    TfrmManageOutbox* outbox() const { return m_outbox.get(); }

    // "Manage Outbox": also what the send command opens after queuing a message.
    void ManageOutbox1Click();
    // "Manage sent messages".
    void bnManageSentClick();

  private:
    bool storeUsable();

    TfrmMain& m_main;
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
