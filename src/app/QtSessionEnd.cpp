/*
 * Passes each SessionEnd call straight to the QSessionManager given at construction.
 */
#include "app/QtSessionEnd.h"

#include <QSessionManager>

bool QtSessionEnd::allowsInteraction() {
    return m_manager.allowsInteraction();
}

void QtSessionEnd::release() {
    m_manager.release();
}

void QtSessionEnd::cancel() {
    m_manager.cancel();
}
