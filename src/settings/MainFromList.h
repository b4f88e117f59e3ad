#pragma once

#include <QObject>

class QComboBox;
class MailAccounts;

// Couples the main window's "From:" list with the accounts: one entry per account,
// "name <address>", and choosing an entry switches the account the next message goes out with.
class MainFromList : public QObject {
    Q_OBJECT
  public:
    // Neither is owned; both must outlive this object.
    MainFromList(MailAccounts& accounts, QComboBox* cbfrom, QObject* parent = nullptr);

    // Refills the list; the list's own change handling is off meanwhile.
    void UpdateMainFromCB();
    void selectAccount(int index);

  private:
    MailAccounts& m_accounts;
    QComboBox* m_cbfrom;
    bool m_suppressed = false;
};
