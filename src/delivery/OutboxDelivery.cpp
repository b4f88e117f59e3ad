#include "delivery/OutboxDelivery.h"

#include <QSqlQuery>

#include "delivery/DeliverySettings.h"
#include "util/ShotwireError.h"

void OutboxDelivery::sendCurrent(std::optional<qint64> id) {
    if (!mayStart()) {
        return;
    }
    begin();
    if (!id) {
        end();
        return;
    }
    const QString loadError = loadMessage(TSWDM::MailTable::Outbox, *id);
    if (!loadError.isEmpty()) {
        end(loadError);
        return;
    }
    // Cancel answers during the connection attempt too, which may take two minutes.
    connectLoadedThen([this, id = *id] { sendLoaded(id); });
}

void OutboxDelivery::sendLoaded(qint64 id) {
    setCancelEnabled(true);
    sendAndFinish(id, [this](bool, const QString& finishError) { disconnectAndEnd(finishError); });
}

void OutboxDelivery::sendAndFinish(qint64 id, std::function<void(bool, const QString&)> then) {
    sendThen(store().Msg, [this, id, then = std::move(then)](bool sent, const QString& error) {
        releaseLoaded();
        if (!sent) {
            disconnectAndEnd(error);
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
    m_sentThisRun.clear();
    sendNextQueued();
}

void OutboxDelivery::sendNextQueued() {
    const std::optional<qint64> id = firstQueued();
    if (!id || m_sentThisRun.contains(*id)) {
        disconnectAndEnd(QString());
        return;
    }
    setCancelEnabled(true);
    connectThen([this, id = *id](bool connected, const QString& error) {
        if (!connected) {
            disconnectAndEnd(error);
            return;
        }
        sendQueued(id);
    });
}

void OutboxDelivery::sendQueued(qint64 id) {
    const QString loadError = loadMessage(TSWDM::MailTable::Outbox, id);
    if (!loadError.isEmpty()) {
        disconnectAndEnd(loadError);
        return;
    }
    sendAndFinish(id, [this, id](bool finished, const QString& finishError) {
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
}

std::optional<qint64> OutboxDelivery::firstQueued() {
    QSqlQuery query(store().database().handle());
    // The grid shows the rows in the order they were added, which the rowid keeps.
    if (query.exec(QStringLiteral("SELECT ID FROM Outbox ORDER BY rowid LIMIT 1")) &&
        query.next()) {
        return query.value(0).toLongLong();
    }
    return std::nullopt;
}

bool OutboxDelivery::finishSentMessage(qint64 id, QString& error) {
    bool finished = false;
    if (DeliverySettings::moveToSentItems(settings())) {
        finished = store().MoveMessage(id);
        if (finished) {
            emit statusLine(QStringLiteral("Moved to \"Sent Items\""));
        }
    } else {
        try {
            store().DeleteMessage(TSWDM::MailTable::Outbox, id);
            emit statusLine(QStringLiteral("Deleted from Outbox"));
            finished = true;
        } catch (const ShotwireError& failure) {
            error = failure.message();
        }
    }
    emit tablesChanged();
    return finished;
}
