#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "mailstore/TSWDM.h"

class OAuthTokens;
class MessagePreload;
class Prompts;
class Settings;
class SendingState;
class SmtpClient;

// What the Outbox and Sent Items windows share below their widgets: the SMTP client with the
// selected account, the states of Cancel, Close and the progress bar, the status lines, and
// the steps every send command is made of. The client never blocks, so a command is a chain
// of steps, each started when the client reports the end of the one before.
class MailSender : public QObject {
    Q_OBJECT
  public:
    using OnlineCheck = bool (*)();

    MailSender(TSWDM& store, const Settings& settings, SendingState& sending, Prompts& prompts,
               QObject* parent = nullptr);
    ~MailSender() override;

    SmtpClient& client() { return *m_client; }
    SendingState& sending() { return m_sending; }
    bool cancelEnabled() const { return m_cancelEnabled; }
    bool closeEnabled() const { return m_closeEnabled; }
    int progress() const { return m_progress; }
    // Tests stand in for the machine's network state here.
    void setOnlineCheck(OnlineCheck check) { m_online = check; }
    // Where accounts that sign in by OAuth 2.0 get their tokens; not owned, may be null.
    void setTokens(OAuthTokens* tokens) { m_tokens = tokens; }

    // Each activation of the window: the account's server settings to the client, or the
    // "Enter SMTP server name." box (not again for the activation its closing brings back).
    void activate();
    // Closes the connection at once; the running command fails and cleans up.
    void cancel();

  signals:
    void statusLine(const QString& text);
    void progressChanged(int percent);
    void cancelEnabledChanged(bool enabled);
    void closeEnabledChanged(bool enabled);
    // Rows of Outbox or Sent were moved, deleted or added.
    void tablesChanged();
    // The command ended, successfully or not, and the window is idle again.
    void commandFinished();

  protected:
    using Next = std::function<void(bool success, const QString& error)>;

    TSWDM& store() { return m_store; }
    const Settings& settings() const { return m_settings; }
    Prompts& prompts() { return m_prompts; }

    // Nothing while a command runs; otherwise the connectivity check with its message.
    bool mayStart();
    // Sending set, Close disabled, the account's latest settings to the client.
    void begin();
    void setCancelEnabled(bool enabled);
    void setProgress(int percent);
    // Connects unless connected, then goes on; an account that signs in by OAuth 2.0 gets
    // its access token first.
    void connectThen(Next next);
    // A new access token for the client after the server refused the last; `then` has the
    // error, empty when the token is there.
    void refreshTokenThen(std::function<void(const QString& error)> then);
    // With a message loaded: Cancel enabled, connects, then `next`; a failed connection
    // releases the message and ends the command (nothing to close yet).
    void connectLoadedThen(std::function<void()> next);
    // Dates the message now and sends it.
    void sendThen(MailMessage& message, Next next);
    // Cancel disabled, disconnect and an empty status line; then end().
    void disconnectAndEnd(const QString& error);
    // Sending cleared, Close enabled, then the error's text when there is one.
    void end(const QString& error = QString());
    // The message a command sends; loaded by loadThen, released by releaseLoaded.
    MailMessage& message() { return m_message; }
    // The release rule for message().
    void releaseLoaded();
    // Loads row id into message() on the store's worker, then `then` with the failure's text,
    // or empty; the window paints all the while.
    // A row preloaded by preload() is taken as it is, or when it arrives.
    void loadThen(TSWDM::MailTable table, qint64 id, std::function<void(const QString&)> then);
    // Starts loading the row the command will send next, while the current one goes out; the
    // command's end releases it when it was not sent.
    void preload(TSWDM::MailTable table, qint64 id);

  private:
    void applyAccount();
    void withToken(bool fresh, std::function<void(const QString& error)> then);
    void onFinished(bool success, const QString& error);
    void onDisconnected();
    void onWork(qint64 encoded, qint64 total);
    void setCloseEnabled(bool enabled);
    void finishEnd(const QString& error);

    TSWDM& m_store;
    MailMessage m_message;
    const Settings& m_settings;
    SendingState& m_sending;
    Prompts& m_prompts;
    SmtpClient* m_client;
    MessagePreload* m_preload;
    OnlineCheck m_online;
    OAuthTokens* m_tokens = nullptr;
    quint64 m_tokenSerial = 0;  // a cancel leaves the token under way without effect
    Next m_afterFinished;
    std::function<void()> m_afterDisconnected;
    bool m_cancelEnabled = false;
    bool m_closeEnabled = true;
    int m_progress = 0;
    bool m_skipActivation = false;
};
