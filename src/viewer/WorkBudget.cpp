/*
 * Atomically subtracts inflated bytes; going below zero marks the budget spent.
 */
#include "viewer/WorkBudget.h"

bool WorkBudget::take(qint64 bytes) {
    if (!usable()) {
        return false;
    }
    if (m_left.fetch_sub(bytes) - bytes < 0) {
        m_spent = true;
        return false;
    }
    return true;
}
