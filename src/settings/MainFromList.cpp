/*
 * Mirrors the account list into the main window's combo box and turns the box's index changes into
 * account switches. Refilling the box raises index changes of its own, so a flag blocks the switch
 * while UpdateMainFromCB runs.
 */
#include "settings/MainFromList.h"

#include <QComboBox>

#include "settings/MailAccounts.h"

MainFromList::MainFromList(MailAccounts& accounts, QComboBox* cbfrom, QObject* parent)
    : QObject(parent), m_accounts(accounts), m_cbfrom(cbfrom) {
    connect(m_cbfrom, &QComboBox::currentIndexChanged, this, &MainFromList::selectAccount);
}

void MainFromList::UpdateMainFromCB() {
    // The guard clears the flag on every exit from this function, including an exception thrown
    // during the refill.
    struct Suppress {
        bool& flag;
        explicit Suppress(bool& f) : flag(f) { flag = true; }
        ~Suppress() { flag = false; }
    } suppress(m_suppressed);
    m_cbfrom->clear();
    m_cbfrom->addItems(m_accounts.fromEntries());
    // A selection of -1 leaves the box with no entry chosen.
    m_cbfrom->setCurrentIndex(m_accounts.selected());
}

void MainFromList::selectAccount(int index) {
    if (m_suppressed) {
        return;
    }
    m_accounts.switchTo(index);
}
