#include "delivery/SentDelivery.h"

#include "compose/RecipientChooser.h"
#include "delivery/SendingState.h"
#include "mail/AddressList.h"
#include "util/Prompts.h"

bool SentDelivery::mayStartAfter(const QString& question) {
    if (cancelEnabled() || sending().isSending()) {
        return false;
    }
    if (!prompts().confirm(question)) {
        return false;
    }
    return mayStart();
}

bool SentDelivery::loadOrEnd(qint64 id) {
    const QString error = loadMessage(TSWDM::MailTable::Sent, id);
    if (!error.isEmpty()) {
        end(error);
        return false;
    }
    return true;
}

bool SentDelivery::startOnRow(const QString& question, std::optional<qint64> id) {
    if (!mayStartAfter(question)) {
        return false;
    }
    begin();
    if (!id) {
        end();
        return false;
    }
    return loadOrEnd(*id);
}

void SentDelivery::sendAgain(std::optional<qint64> id) {
    if (!startOnRow(
            QStringLiteral("This message have already been sent. Do you want to send it again?"),
            id)) {
        return;
    }
    connectLoadedThen([this] {
        setCancelEnabled(true);
        sendThen(store().Msg, [this](bool sent, const QString& sendError) {
            if (sent) {
                setProgress(100);
            }
            releaseLoaded();
            disconnectAndEnd(sendError);
        });
    });
}

void SentDelivery::forward(std::optional<qint64> id, RecipientChooser* chooser, QWidget* parent) {
    if (!startOnRow(
            QStringLiteral("This message have already been sent. Do you want to forward it?"),
            id)) {
        return;
    }
    const std::optional<QStringList> picked =
        chooser ? chooser->chooseRecipients(parent) : std::nullopt;
    if (!picked) {
        releaseLoaded();
        end();
        return;
    }
    store().Msg.recipients = AddressList::parseRecipients(picked->join(QLatin1Char(',')));
    connectLoadedThen([this] { sendForward(); });
}

void SentDelivery::sendForward() {
    setCancelEnabled(true);
    store().Msg.subject.prepend(QStringLiteral("Fwd: "));
    sendThen(store().Msg, [this](bool sent, QString error) {
        if (sent) {
            setProgress(100);
            QString failure;
            if (!store().StoreMessage(TSWDM::MailTable::Sent, store().Msg, &failure)) {
                // The mail has gone out all the same; only its copy is missing.
                error = QStringLiteral(
                            "The message was forwarded, but its copy could not be "
                            "kept in \"Sent Items\".\r") +
                        failure;
            }
            emit tablesChanged();
        }
        releaseLoaded();
        disconnectAndEnd(error);
    });
}
