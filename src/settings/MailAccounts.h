#pragma once

#include <QObject>
#include <QStringList>

#include "settings/EmailAccounts.h"

// The mail accounts as the program works with them: the account names (the account list),
// their records, the selected entry, and the account editor's fields, the working copy of the
// selected account. Sending reads the current account's record, which the editor's fields
// reach only when they are saved (OK, a switch of account, an add), so a half-typed server
// or address in an open editor never goes out. Windows only show this state.
class MailAccounts : public QObject {
    Q_OBJECT
  public:
    explicit MailAccounts(QObject* parent = nullptr);

    // Start-up state read from the settings: names and records paired by position, the
    // selected entry (-1 for none) loaded into the editor and made the current account.
    void setAccounts(const QStringList& names, const QList<EmailAccountType>& records,
                     int selected);

    int count() const { return static_cast<int>(m_names.size()); }
    const QStringList& names() const { return m_names; }
    const EmailAccountType& record(int index) const { return m_records.at(index); }
    int selected() const { return m_selected; }
    QString selectedName() const;
    int currentAccountIndex() const { return m_currentAccountIndex; }
    bool renamingAccount() const { return m_renamingAccount; }

    // The account a send uses: the current account's record as last saved from the editor;
    // an empty record when there is no current account.
    const EmailAccountType& sendingAccount() const { return m_records.at(m_currentAccountIndex); }

    // The editor's working copy of the selected account.
    const EmailAccountType& editorFields() const { return m_editor; }
    // The editor's widgets report the user's edits here; nothing is saved to a record yet.
    void setEditorFields(const EmailAccountType& fields);
    bool editorEnabled() const { return m_selected >= 0; }
    QString editorName() const { return m_editorName; }
    void setEditorName(const QString& name) { m_editorName = name; }
    // The texts of the Properties dialog's labels lbName and lbEmail.
    QString nameLabel() const { return QStringLiteral("Name: ") + m_editor.FromName; }
    QString emailLabel() const { return QStringLiteral("E-mail: ") + m_editor.FromEmail; }

    // The provider chosen in the editor: a preset fills the editor's fields.
    void chooseProvider(const QString& provider);

    // Selects an entry of the account list (-1 or an index that names no account: none)
    // without switching accounts.
    void select(int index);
    // The index of the entry with exactly this name, or -1.
    int indexOf(const QString& name) const { return static_cast<int>(m_names.indexOf(name)); }

    void loadAccount(int index);
    void SaveEmailData(int index);
    void ResetEmailData(int index);
    void UpdateEnableStatus();

    // "&Add": a new account "Account " + (count + 1), selected and loaded. Returns its index,
    // or -1 when the table is full (the user is told).
    int addAccount();
    // "&Remove": asks first; true when the selected account was removed.
    bool removeAccount();
    // The account switch, after the account list's selection changed.
    void switchAccount();
    // Selects an entry and switches to it, as the main window's "From:" list does.
    void switchTo(int index);

    // The account editor opened and closed.
    void editorShown();
    void editorClosed(bool accepted);

    // The entries of the main window's "From:" list, in account-list order.
    QStringList fromEntries() const;

  signals:
    // The names or the selected entry changed.
    void listChanged();
    // The editor's fields or their enabled state changed.
    void editorChanged();

  private:
    bool isAccount(int index) const { return index >= 0 && index < count(); }

    QStringList m_names;
    EmailAccounts m_records;
    int m_selected = -1;
    int m_currentAccountIndex = -1;
    bool m_renamingAccount = false;
    EmailAccountType m_editor;
    EmailAccountType m_kept;
    QString m_editorName;
};
