/*
 * Runs the Sent Items commands on MailSender's pipeline. Each command asks its question, begins,
 * loads the chosen Sent row into message() and then connects and sends. startOnRow holds that
 * ask-begin-load order. sendAgain and forward differ only in what they do once the row is loaded.
 */
#include "delivery/SentDelivery.h"

#include <QPointer>
#include <QWidget>

#include "compose/RecipientChooser.h"
#include "delivery/SendingState.h"
#include "mail/AddressList.h"
#include "util/Prompts.h"

bool SentDelivery::mayStartAfter(const QString& question) {
    // A live Cancel here, or a send in any window, refuses a new start before the user is even
    // asked.
    if (cancelEnabled() || sending().isSending()) {
        return false;
    }
    if (!prompts().confirm(question)) {
        return false;
    }
    return mayStart();
}

void SentDelivery::startOnRow(const QString& question, std::optional<qint64> id,
                              std::function<void()> loaded) {
    if (!mayStartAfter(question)) {
        return;
    }
    begin();
    // An empty Sent table ends the command that was just begun, with no error.
    if (!id) {
        end();
        return;
    }
    loadThen(TSWDM::MailTable::Sent, *id, [this, loaded = std::move(loaded)](const QString& error) {
        // A row that would not load ends the command with the load error, and the callback is
        // never run.
        if (!error.isEmpty()) {
            end(error);
            return;
        }
        loaded();
    });
}

void SentDelivery::sendAgain(std::optional<qint64> id) {
    startOnRow(QStringLiteral("This message have already been sent. Do you want to send it again?"),
               id, [this] {
                   connectLoadedThen([this] {
                       setCancelEnabled(true);
                       sendThen(message(), [this](bool sent, const QString& sendError) {
                           // Progress is filled only on success. The loaded message is released
                           // before the connection closes and the command ends.
                           if (sent) {
                               setProgress(100);
                           }
                           releaseLoaded();
                           disconnectAndEnd(sendError);
                       });
                   });
               });
}

void SentDelivery::forward(std::optional<qint64> id, RecipientChooser* chooser, QWidget* parent) {
    startOnRow(QStringLiteral("This message have already been sent. Do you want to forward it?"),
               id, [this, chooser, parent = QPointer<QWidget>(parent)] {
                   // A null chooser gives no recipients, so it ends exactly like a cancelled
                   // address book, without sending.
                   const std::optional<QStringList> picked =
                       chooser ? chooser->chooseRecipients(parent) : std::nullopt;
                   if (!picked) {
                       releaseLoaded();
                       end();
                       return;
                   }
                   // The picks are joined with commas and parsed again, replacing the message's
                   // own recipients.
                   message().recipients =
                       AddressList::parseRecipients(picked->join(QLatin1Char(',')));
                   connectLoadedThen([this] { sendForward(); });
               });
}

void SentDelivery::sendForward() {
    setCancelEnabled(true);
    // The prefix goes onto the loaded message itself, so the copy stored in Sent carries it too.
    message().subject.prepend(QStringLiteral("Fwd: "));
    sendThen(message(), [this](bool sent, QString error) {
        if (sent) {
            setProgress(100);
            QString failure;
            if (!store().storeMessage(TSWDM::MailTable::Sent, message(), &failure)) {
                // The mail has gone out all the same; only its copy is missing.
                error = QStringLiteral(
                            "The message was forwarded, but its copy could not be "
                            "kept in \"Sent Items\".\r") +
                        failure;
            }
            // Emitted after any successful forward, even when keeping the copy failed.
            emit tablesChanged();
        }
        releaseLoaded();
        disconnectAndEnd(error);
    });
}
