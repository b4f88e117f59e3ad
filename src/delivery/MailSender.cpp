/*
 * Carries a send command over a non-blocking SMTP client as a chain of steps. Each step stores its
 * continuation in m_afterFinished or m_afterDisconnected, and the client's queued finished or
 * disconnected signal calls it. A command runs mayStart, begin, connectThen or connectLoadedThen,
 * loadThen and sendThen. It closes through disconnectAndEnd or end, which drops any preloaded
 * message before finishEnd makes the window idle. OAuth 2.0 tokens are fetched before connecting,
 * and a serial lets cancel() void a fetch that is still under way.
 */
#include "delivery/MailSender.h"

#include <QDateTime>
#include <QPointer>
#include <cmath>

#include "delivery/DeliverySettings.h"
#include "delivery/MessagePreload.h"
#include "delivery/SendingState.h"
#include "mail/SmtpClient.h"
#include "mailstore/ReleaseMessage.h"
#include "oauth/OAuthAccount.h"
#include "oauth/OAuthTokens.h"
#include "settings/Settings.h"
#include "util/NetworkState.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

// The client and the preloader are Qt children of this sender and go with it; the online check
// starts as the machine's own until setOnlineCheck replaces it.
MailSender::MailSender(TSWDM& store, const Settings& settings, SendingState& sending,
                       Prompts& prompts, QObject* parent)
    : QObject(parent),
      m_store(store),
      m_settings(settings),
      m_sending(sending),
      m_prompts(prompts),
      m_client(new SmtpClient(this)),
      m_preload(new MessagePreload(store, this)),
      m_online(&NetworkState::IsOnline) {
    connect(m_client, &SmtpClient::status, this, &MailSender::statusLine);
    connect(m_client, &SmtpClient::workBegin, this, [this] { setCancelEnabled(true); });
    connect(m_client, &SmtpClient::work, this, &MailSender::onWork);
    // Queued: cancel() reports the failure from inside its call, and the clean-up that follows
    // talks to the client again.
    connect(m_client, &SmtpClient::finished, this, &MailSender::onFinished, Qt::QueuedConnection);
    connect(m_client, &SmtpClient::disconnected, this, &MailSender::onDisconnected,
            Qt::QueuedConnection);
}

MailSender::~MailSender() = default;

void MailSender::activate() {
    // The flag is consumed here, so only the single activation after the error box is passed over.
    if (m_skipActivation) {
        m_skipActivation = false;
        return;
    }
    if (DeliverySettings::server(m_settings).host.isEmpty()) {
        m_prompts.error(QStringLiteral("Enter SMTP server name."));
        // Closing the modal box reactivates the window; the flag keeps the box from coming
        // straight back for that activation.
        m_skipActivation = true;
    } else {
        applyAccount();
    }
    setProgress(0);
}

void MailSender::applyAccount() {
    m_client->setServer(DeliverySettings::server(m_settings));
}

void MailSender::cancel() {
    if (m_cancelEnabled) {
        // Bumping the serial makes a token fetch still under way report a cancel instead of going
        // on. With Cancel disabled, nothing is running that could be stopped.
        ++m_tokenSerial;
        m_client->cancel();
    }
}

bool MailSender::mayStart() {
    // A running command shows here either as Cancel enabled or as the sending flag in the
    // SendingState handed in.
    if (m_cancelEnabled || m_sending.isSending()) {
        return false;
    }
    if (!m_online()) {
        m_prompts.information(QStringLiteral("You need to be connected to send emails."));
        return false;
    }
    return true;
}

void MailSender::begin() {
    // A change made in the Properties dialog while this window was open counts from now on.
    if (!DeliverySettings::server(m_settings).host.isEmpty()) {
        applyAccount();
    }
    // Without a server name the client keeps what it had. Sending goes up and Close goes down
    // before any step runs, so the window cannot be closed mid-command.
    m_sending.setSending(true);
    setCloseEnabled(false);
}

void MailSender::setCancelEnabled(bool enabled) {
    if (m_cancelEnabled != enabled) {
        m_cancelEnabled = enabled;
        emit cancelEnabledChanged(enabled);
    }
}

void MailSender::setCloseEnabled(bool enabled) {
    if (m_closeEnabled != enabled) {
        m_closeEnabled = enabled;
        emit closeEnabledChanged(enabled);
    }
}

void MailSender::setProgress(int percent) {
    m_progress = percent;
    emit progressChanged(percent);
}

void MailSender::onWork(qint64 encoded, qint64 total) {
    // A zero total is skipped rather than divided by. For example, 2 of 3 gives round(66.67) = 67,
    // and the cap holds any larger count at 100.
    if (total > 0) {
        const double share = std::round(100.0 * static_cast<double>(encoded) / total);
        setProgress(static_cast<int>(std::min(100.0, share)));
    }
}

void MailSender::connectThen(Next next) {
    withToken(false, [this, next = std::move(next)](const QString& error) {
        if (!error.isEmpty()) {
            next(false, error);
            return;
        }
        // When already connected, next runs at once, inside this call, and not through the
        // finished signal.
        if (m_client->isConnected()) {
            next(true, QString());
            return;
        }
        m_afterFinished = next;
        m_client->connectToServer();
    });
}

void MailSender::refreshTokenThen(std::function<void(const QString& error)> then) {
    withToken(true, std::move(then));
}

void MailSender::withToken(bool fresh, std::function<void(const QString& error)> then) {
    const EmailAccountType& account = m_settings.accounts().sendingAccount();
    // An account without authentication, or signing in another way, goes on at once and
    // synchronously with no error.
    if (!account.SMTPAuthenticate || account.SignIn != SmtpSignIn::OAuth2) {
        then(QString());
        return;
    }
    if (m_tokens == nullptr) {
        then(QStringLiteral("OAuth 2.0 sign-in is not available here."));
        return;
    }
    // The serial taken now tells the reply whether cancel() ran in between. The guarded pointer
    // drops the reply, without calling then, once this sender is gone.
    const quint64 serial = m_tokenSerial;
    QPointer<MailSender> self(this);
    m_tokens->fetch(
        OAuthAccount::of(account), fresh,
        [self, serial, then = std::move(then)](const QString& token, const QString& error) {
            if (!self) {
                return;
            }
            if (serial != self->m_tokenSerial) {
                then(QStringLiteral("Sending was cancelled."));
                return;
            }
            if (!token.isEmpty()) {
                self->m_client->setAccessToken(token);
            }
            then(token.isEmpty() ? error : QString());
        });
}

void MailSender::connectLoadedThen(std::function<void()> next) {
    setCancelEnabled(true);
    connectThen([this, next = std::move(next)](bool connected, const QString& error) {
        if (!connected) {
            releaseLoaded();
            end(error);
            return;
        }
        next();
    });
}

void MailSender::sendThen(MailMessage& message, Next next) {
    message.date = QDateTime::currentDateTime();
    m_afterFinished = std::move(next);
    m_client->send(message);
}

void MailSender::onFinished(bool success, const QString& error) {
    // The continuation is taken out and nulled before the call, because next usually starts
    // another step that stores its own continuation here.
    Next next = std::move(m_afterFinished);
    m_afterFinished = nullptr;
    if (next) {
        next(success, error);
    }
}

void MailSender::disconnectAndEnd(const QString& error) {
    setCancelEnabled(false);
    m_afterDisconnected = [this, error] {
        emit statusLine(QString());
        end(error);
    };
    m_client->disconnectFromServer();
}

void MailSender::onDisconnected() {
    std::function<void()> next = std::move(m_afterDisconnected);
    m_afterDisconnected = nullptr;
    if (next) {
        next();
    }
}

void MailSender::end(const QString& error) {
    // A preloaded message that was not sent goes before the command reports its end.
    m_preload->drop([this, error] { finishEnd(error); });
}

void MailSender::finishEnd(const QString& error) {
    // The command's moves are on disk before it reports its end.
    m_store.endSendRun();
    // The window is idle and commandFinished is sent before the modal error box appears, so the
    // box sits over a window that can already be closed.
    setCancelEnabled(false);
    m_sending.setSending(false);
    setCloseEnabled(true);
    emit commandFinished();
    if (!error.isEmpty()) {
        m_prompts.error(error);
    }
}

void MailSender::releaseLoaded() {
    releaseMessage(m_message);
}

void MailSender::loadThen(TSWDM::MailTable table, qint64 id,
                          std::function<void(const QString&)> then) {
    // Any message a previous step left loaded is released before the new one takes its place.
    releaseLoaded();
    auto taken = [this, then = std::move(then)](MailMessage loaded, const QString& error) {
        m_message = std::move(loaded);
        then(error);
    };
    // A preloaded row comes from the preloader, after waiting for it if it is still loading; any
    // other row is read afresh, with this sender as the callback's context.
    if (m_preload->holds(table, id)) {
        m_preload->take(std::move(taken));
    } else {
        m_store.loadMessageThen(table, id, this, std::move(taken));
    }
}

void MailSender::preload(TSWDM::MailTable table, qint64 id) {
    m_preload->start(table, id);
}
