#include "settings/EmailAccounts.h"

const EmailAccountType& EmailAccounts::at(int index) const {
    // Out-of-range reads get one shared default record instead of failing.
    static const EmailAccountType empty;
    return inRange(index) ? m_records[static_cast<size_t>(index)] : empty;
}

void EmailAccounts::set(int index, const EmailAccountType& record) {
    // Out-of-range writes are ignored.
    if (inRange(index)) {
        m_records[static_cast<size_t>(index)] = record;
    }
}

void EmailAccounts::reset(int index) {
    set(index, EmailAccountType{});
}

void EmailAccounts::shiftUp(int first, int last) {
    // Example: first 1, last 3 on A, B, C, D gives A, C, D, D; the record at last keeps its copy.
    for (int k = first; k < last; ++k) {
        if (inRange(k) && inRange(k + 1)) {
            m_records[static_cast<size_t>(k)] = m_records[static_cast<size_t>(k + 1)];
        }
    }
}
