/*
 * Keeps the shared sending flag and emits changed only when setSending actually alters its value.
 */
#include "delivery/SendingState.h"

SendingState::SendingState(QObject* parent) : QObject(parent) {}

void SendingState::setSending(bool sending) {
    if (m_sending == sending) {
        return;
    }
    m_sending = sending;
    emit changed(sending);
}
