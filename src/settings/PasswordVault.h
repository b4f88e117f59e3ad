#pragma once

#include <QSet>
#include <QString>

#include "settings/EmailAccountType.h"
#include "settings/SecretStore.h"

// Keeps saved mail passwords in the secret store instead of the settings file. Older
// versions kept a scrambled password in "SMTPPassword_" + n; such a value is still read,
// moved into the secret store and cleared at the next write. Without a secret store a
// password is kept for this run only, and the user is told so once.
class PasswordVault {
  public:
    // The store is not owned; null means there is none.
    explicit PasswordVault(SecretStore* store);

    // The secret store's key for account n.
    static QString keyFor(int n);
    // The old scrambled hex text decoded; empty when it cannot be decoded.
    static QString decodeStoredPassword(const QString& hex);
    static QString encodeStoredPassword(const QString& password);

    // The password of account n at start: the old stored value when there is one, else the
    // secret store's when the account saves its password.
    QString load(int n, const QString& storedValue, bool savePassword);
    // Keeps account n's password at exit, or removes it when the account does not save it
    // and the store holds one. Tells once when the password can be kept for this run only.
    // Returns the text for "SMTPPassword_" + n, which is always empty.
    QString store(int n, const EmailAccountType& account);
    // Removes the secrets the store holds for account numbers first .. last - 1 (accounts no
    // longer listed).
    void forget(int first, int last);

    // The user asked to save a password: told once per run when that cannot be done.
    void savePasswordWanted();
    bool available() const { return m_available; }

  private:
    void noteResult(SecretStore::Result result);
    // Follows which account numbers hold a secret in the store, as far as this run has seen.
    void noteHeld(int n, SecretStore::Result result);
    void removeHeld(int n);
    void tellOnce();

    SecretStore* m_store;
    bool m_available = true;
    bool m_probed = false;
    bool m_told = false;
    QSet<int> m_held;
};
