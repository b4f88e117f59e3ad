#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "mailstore/TSWDM.h"

// The next message of a run, loaded on the store's worker while the one before it goes out:
// reading its row and writing its attachments out then costs the run nothing between two
// messages. One load at a time; whatever is not taken is released.
class MessagePreload : public QObject {
  public:
    using Taken = std::function<void(MailMessage message, const QString& error)>;

    explicit MessagePreload(TSWDM& store, QObject* parent = nullptr);
    ~MessagePreload() override;

    // Starts loading row id; nothing while another load is under way.
    void start(TSWDM::MailTable table, qint64 id);
    // Whether row id is loaded here or on its way.
    bool holds(TSWDM::MailTable table, qint64 id) const;
    // Hands the held row to `then`, at once when it is loaded, else when it arrives.
    void take(Taken then);
    // Releases what is held; `then` runs once no load is under way (at once when none is).
    void drop(std::function<void()> then);

  private:
    enum class State { Empty, Loading, Loaded };

    void arrived(MailMessage message, const QString& error);
    void releaseHeld();

    TSWDM& m_store;
    State m_state = State::Empty;
    TSWDM::MailTable m_table = TSWDM::MailTable::Outbox;
    qint64 m_id = 0;
    MailMessage m_message;
    QString m_error;
    Taken m_taker;
    std::function<void()> m_afterDrop;
};
