/*
 * Sends Outbox messages through the MailSender steps, either the current row alone or the whole
 * queue as one run. After a successful send the row is moved to Sent Items or deleted, as the
 * delivery settings choose. If that finish fails, or the server may hold a message whose send
 * failed, the store marks the row so later commands ask before resending it. A queue run loads the
 * next message while the current one goes out, remembers the rows it sent or was told to skip, and
 * reaches each next message through the event loop.
 */
#include "delivery/OutboxDelivery.h"

#include "delivery/DeliverySettings.h"
#include "mail/SmtpClient.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

const QString kMoved = QStringLiteral("Moved to \"Sent Items\"");
const QString kDeleted = QStringLiteral("Deleted from Outbox");
const QString kAlreadyDelivered =
    QStringLiteral("This message was already delivered; send it again?");
const QString kLostAttachment = QStringLiteral(
    "This message lost an attachment in a repair of the mail database; send it "
    "without it?");

}  // namespace

void OutboxDelivery::sendCurrent(std::optional<qint64> id) {
    if (!mayStart()) {
        return;
    }
    begin();
    // This is read before completeEarlierDeliveries, which may finish this very row. The check
    // below then tells a row whose move was just completed from one that is still delivered and
    // waiting.
    const bool delivered = id && store().wasDelivered(*id);
    completeEarlierDeliveries();
    // A delivered row whose move has just been completed has nothing left to send.
    if (!id || (delivered && !store().wasDelivered(*id)) || !maySend(*id)) {
        end();
        return;
    }
    loadThen(TSWDM::MailTable::Outbox, *id, [this, id = *id](const QString& loadError) {
        if (!loadError.isEmpty()) {
            end(loadError);
            return;
        }
        // Cancel answers during the connection attempt too, which may take two minutes.
        connectLoadedThen([this, id] { sendLoaded(id); });
    });
}

void OutboxDelivery::sendLoaded(qint64 id) {
    setCancelEnabled(true);
    // The finish result is ignored here, since a single send always disconnects; finishError is
    // empty when the move or delete succeeded.
    sendAndFinish(id, [this](bool, const QString& finishError) { disconnectAndEnd(finishError); });
}

void OutboxDelivery::sendAndFinish(qint64 id, std::function<void(bool, const QString&)> then,
                                   bool retried) {
    sendThen(message(), [this, id, then = std::move(then), retried](bool sent,
                                                                    const QString& error) {
        // A refused OAuth token gets one refresh and one more send, and the retried flag stops a
        // second refusal from looping. The message stays loaded for the retry.
        if (!sent && !retried && client().tokenRefused()) {
            refreshTokenThen([this, id, then](const QString& tokenError) {
                if (!tokenError.isEmpty()) {
                    releaseLoaded();
                    disconnectAndEnd(tokenError);
                    return;
                }
                sendAndFinish(id, then, true);
            });
            return;
        }
        releaseLoaded();
        if (!sent) {
            // When the server may already hold the message, the row is marked as possibly
            // delivered and the error text says so.
            disconnectAndEnd(client().messageMayHaveArrived() ? keepUnanswered(id, error) : error);
            return;
        }
        setProgress(100);
        QString finishError;
        const bool finished = finishSentMessage(id, finishError);
        then(finished, finishError);
    });
}

void OutboxDelivery::sendAll() {
    if (!mayStart()) {
        return;
    }
    begin();
    // Each move waits for the disk no more; the run's end syncs them all at once.
    store().beginSendRun();
    m_sentThisRun.clear();
    m_passedOver.clear();
    completeEarlierDeliveries();
    sendNextQueued();
}

void OutboxDelivery::sendNextQueued() {
    std::optional<qint64> id = firstQueued();
    // A declined row joins m_passedOver and is not asked about again in this run. The loop stops
    // at a row already sent in this run without asking about it.
    while (id && !m_sentThisRun.contains(*id) && !maySend(*id)) {
        m_passedOver.insert(*id);
        id = firstQueued();
    }
    // A row sent in this run that is still first in the queue was not moved away, and stopping
    // keeps it from being sent twice.
    if (!id || m_sentThisRun.contains(*id)) {
        // A queue that could not be read is not an empty one: the user must hear of it.
        disconnectAndEnd(m_queueFailure.isEmpty()
                             ? QString()
                             : QStringLiteral("The Outbox could not be read.\r") + m_queueFailure);
        return;
    }
    setCancelEnabled(true);
    // The first message loads while the connection opens; later ones are under way already.
    preload(TSWDM::MailTable::Outbox, *id);
    connectThen([this, id = *id](bool connected, const QString& error) {
        if (!connected) {
            disconnectAndEnd(error);
            return;
        }
        sendQueued(id);
    });
}

void OutboxDelivery::sendQueued(qint64 id) {
    loadThen(TSWDM::MailTable::Outbox, id, [this, id](const QString& loadError) {
        if (!loadError.isEmpty()) {
            disconnectAndEnd(loadError);
            return;
        }
        // Once the current message is loaded, the next queued row starts loading so that it is
        // ready when this send ends.
        if (const std::optional<qint64> next = queuedAfter(id)) {
            preload(TSWDM::MailTable::Outbox, *next);
        }
        sendAndFinish(id, [this, id](bool finished, const QString& finishError) {
            // The row is recorded even when its finish failed.
            m_sentThisRun.insert(id);
            if (!finished) {
                // The row is still first in the queue: going on would send it again.
                disconnectAndEnd(finishError);
                return;
            }
            setProgress(0);
            // Through the event loop, so a long queue never deepens the stack.
            QMetaObject::invokeMethod(this, &OutboxDelivery::sendNextQueued, Qt::QueuedConnection);
        });
    });
}

std::optional<qint64> OutboxDelivery::firstQueued() {
    m_queueFailure.clear();
    // The store writes its failure text into m_queueFailure when the Outbox cannot be read, and
    // sendNextQueued reports that text rather than ending quietly.
    for (qint64 id : store().queuedIds(&m_queueFailure)) {
        if (!m_passedOver.contains(id)) {
            return id;
        }
    }
    return std::nullopt;
}

std::optional<qint64> OutboxDelivery::queuedAfter(qint64 id) {
    for (qint64 next : store().queuedIds()) {
        // This finds the first row other than id that this run has neither passed over nor sent.
        if (next != id && !m_passedOver.contains(next) && !m_sentThisRun.contains(next)) {
            return next;
        }
    }
    return std::nullopt;
}

void OutboxDelivery::completeEarlierDeliveries() {
    const QList<DeliveredLedger::Finish> done = store().completeDeliveries();
    for (DeliveredLedger::Finish finish : done) {
        // Each completed finish gets one status line, and a single tablesChanged covers all of
        // them.
        emit statusLine(finish == DeliveredLedger::Finish::Delete ? kDeleted : kMoved);
    }
    if (!done.isEmpty()) {
        emit tablesChanged();
    }
}

bool OutboxDelivery::maySend(qint64 id) {
    // A delivered row and a row with a lost attachment each need their own confirmation, and
    // either refusal skips the row.
    if (store().wasDelivered(id) && !prompts().confirm(kAlreadyDelivered)) {
        return false;
    }
    return !store().lostAttachments(id) || prompts().confirm(kLostAttachment);
}

QString OutboxDelivery::keepUnanswered(qint64 id, const QString& error) {
    // The finish chosen now is stored with the mark; any text the store returns is appended to the
    // error.
    const QString memoryOnly = store().markPossiblyDelivered(id, finishChosen());
    QString text = error + QLatin1Char('\r') +
                   QStringLiteral(
                       "The server had the whole message, so it may have been delivered: it "
                       "stays in the Outbox, and Shotwire will ask before sending it again.");
    if (!memoryOnly.isEmpty()) {
        text += QLatin1Char('\r') + memoryOnly;
    }
    return text;
}

DeliveredLedger::Finish OutboxDelivery::finishChosen() const {
    return DeliverySettings::moveToSentItems(settings()) ? DeliveredLedger::Finish::MoveToSent
                                                         : DeliveredLedger::Finish::Delete;
}

bool OutboxDelivery::finishSentMessage(qint64 id, QString& error) {
    const bool move = DeliverySettings::moveToSentItems(settings());
    QString reason;
    bool finished = false;
    // A move reports failure through its result and reason, and a delete through ShotwireError;
    // both paths leave finished and reason set.
    if (move) {
        finished = store().moveMessage(id, &reason);
    } else {
        try {
            store().deleteMessage(TSWDM::MailTable::Outbox, id);
            finished = true;
        } catch (const ShotwireError& failure) {
            reason = failure.message();
        }
    }
    if (finished) {
        emit statusLine(move ? kMoved : kDeleted);
    } else {
        // The row is marked delivered together with the chosen finish, so a later command
        // completes it instead of sending it again unasked.
        const QString memoryOnly = store().markDelivered(id, finishChosen());
        error = deliveredButKeptText(move, reason, memoryOnly);
    }
    emit tablesChanged();
    return finished;
}

QString OutboxDelivery::deliveredButKeptText(bool move, const QString& reason,
                                             const QString& memoryOnly) {
    QString text = move ? QStringLiteral(
                              "The message was delivered, but it could not be moved "
                              "to \"Sent Items\".")
                        : QStringLiteral(
                              "The message was delivered, but it could not be "
                              "deleted from the Outbox.");
    // The lines are joined by carriage returns: the headline, the store's reason, what happens
    // next, then any text returned by the mark.
    text += QLatin1Char('\r') + reason + QLatin1Char('\r') +
            QStringLiteral(
                "It stays in the Outbox marked as delivered: Shotwire will not send "
                "it again without asking, and finishes the move as soon as the mail "
                "database can be written.");
    if (!memoryOnly.isEmpty()) {
        text += QLatin1Char('\r') + memoryOnly;
    }
    return text;
}
