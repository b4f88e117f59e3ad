#pragma once

#include <QSet>
#include <functional>
#include <optional>

#include "delivery/MailSender.h"

// The Outbox manager's commands: send the current message, send every queued message over
// one connection, and afterwards move each sent message to Sent Items or delete it.
class OutboxDelivery : public MailSender {
    Q_OBJECT
  public:
    using MailSender::MailSender;

    // The message of row id; nothing when the Outbox is empty.
    void sendCurrent(std::optional<qint64> id);
    void sendAll();

  private:
    void sendLoaded(qint64 id);
    void sendNextQueued();
    void sendQueued(qint64 id);
    // Sends the loaded message of row id; a failed send ends the command, a sent one is moved
    // or deleted and `then` learns whether that worked, with the error to show.
    // A bearer token the server refuses is refreshed and the message sent once more.
    void sendAndFinish(qint64 id, std::function<void(bool finished, const QString& error)> then,
                       bool retried = false);
    // The first row in the grid's order that this Send All has not passed over, if any.
    std::optional<qint64> firstQueued();
    // The row that would go after id, were id sent now.
    std::optional<qint64> queuedAfter(qint64 id);
    // The rows whose move failed after an earlier delivery are moved now where the database
    // takes it, each with its status line.
    void completeEarlierDeliveries();
    // A row the server has already accepted, or one a repair left without an attachment,
    // goes out only when the user says so.
    bool maySend(qint64 id);
    // Moves or deletes the sent row; false when it is still in the Outbox, with the error to
    // show. Such a row is recorded as delivered, so no later send takes it for a queued one.
    bool finishSentMessage(qint64 id, QString& error);
    // A send that ended after the whole message, without the server's answer: the row is
    // recorded as possibly delivered, and the error says so.
    QString keepUnanswered(qint64 id, const QString& error);
    DeliveredLedger::Finish finishChosen() const;
    QString deliveredButKeptText(bool move, const QString& reason, const QString& memoryOnly);

    // The messages the running Send All has sent: none goes out twice in one run.
    QSet<qint64> m_sentThisRun;
    // Delivered rows the user chose not to send again in the running Send All.
    QSet<qint64> m_passedOver;
    // Why the queue could not be read, when it could not.
    QString m_queueFailure;
};
