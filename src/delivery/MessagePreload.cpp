/*
 * Holds at most one message, moving through the states Empty, Loading and Loaded. start() begins a
 * store load, take() hands the result over at once or when it arrives, and drop() releases it,
 * waiting for any load still under way.
 */
#include "delivery/MessagePreload.h"

#include <utility>

#include "mailstore/ReleaseMessage.h"

MessagePreload::MessagePreload(TSWDM& store, QObject* parent) : QObject(parent), m_store(store) {}

MessagePreload::~MessagePreload() {
    // A load still under way finds this gone and releases its own files.
    releaseHeld();
}

void MessagePreload::start(TSWDM::MailTable table, qint64 id) {
    // A second start while loading is ignored even for another row, and a row already held is not
    // loaded twice.
    if (m_state == State::Loading || holds(table, id)) {
        return;
    }
    // A loaded message that nobody took is released before the new load begins.
    releaseHeld();
    m_state = State::Loading;
    m_table = table;
    m_id = id;
    m_store.loadMessageThen(table, id, this, [this](MailMessage message, const QString& error) {
        arrived(std::move(message), error);
    });
}

bool MessagePreload::holds(TSWDM::MailTable table, qint64 id) const {
    return m_state != State::Empty && m_table == table && m_id == id;
}

void MessagePreload::take(Taken then) {
    if (m_state == State::Loading) {
        m_taker = std::move(then);
        return;
    }
    m_state = State::Empty;
    // The message and error are moved out, so a later releaseHeld finds nothing to release.
    then(std::exchange(m_message, MailMessage()), std::exchange(m_error, QString()));
}

void MessagePreload::drop(std::function<void()> then) {
    m_taker = nullptr;
    if (m_state == State::Loading) {
        m_afterDrop = std::move(then);
        return;
    }
    releaseHeld();
    then();
}

void MessagePreload::arrived(MailMessage message, const QString& error) {
    m_state = State::Loaded;
    m_message = std::move(message);
    m_error = error;
    // A pending drop wins over a pending take: the message is released instead of handed over.
    if (m_afterDrop) {
        releaseHeld();
        std::exchange(m_afterDrop, nullptr)();
    } else if (m_taker) {
        take(std::exchange(m_taker, nullptr));
    }
}

void MessagePreload::releaseHeld() {
    releaseMessage(m_message);
    m_message = MailMessage();
    m_error.clear();
    m_state = State::Empty;
}
