/*
 * Keeps the account names, their records and the editor's working copy in step. The editor's
 * fields reach a record only through SaveEmailData, which add, switch and an accepted editor call;
 * loadAccount copies a record back into the editor. m_selected follows the list's selection, while
 * m_currentAccountIndex names the account last loaded into the editor, the one a send uses.
 * Changes to names or selection emit listChanged; changes to the editor emit editorChanged.
 */
#include "settings/MailAccounts.h"

#include "settings/AccountPresets.h"
#include "util/Prompts.h"

MailAccounts::MailAccounts(QObject* parent) : QObject(parent) {}

void MailAccounts::setAccounts(const QStringList& names, const QList<EmailAccountType>& records,
                               int selected) {
    // Names beyond the table's capacity are dropped, so every index below count() has a record
    // slot; accounts without a given record get an empty one.
    m_names = names.mid(0, EmailAccounts::kCapacity);
    for (int i = 0; i < count(); ++i) {
        m_records.set(i, i < records.size() ? records.at(i) : EmailAccountType{});
    }
    // A selection that names no account becomes none, and the current account stays cleared until
    // an account is loaded below.
    m_selected = isAccount(selected) ? selected : -1;
    m_currentAccountIndex = -1;
    emit listChanged();
    if (m_selected >= 0) {
        loadAccount(m_selected);
        m_currentAccountIndex = m_selected;
    }
    UpdateEnableStatus();
}

QString MailAccounts::selectedName() const {
    return isAccount(m_selected) ? m_names.at(m_selected) : QString();
}

void MailAccounts::setEditorFields(const EmailAccountType& fields) {
    m_editor = fields;
}

void MailAccounts::chooseProvider(const QString& provider) {
    AccountPresets::apply(m_editor, provider);
    emit editorChanged();
}

void MailAccounts::select(int index) {
    const int wanted = isAccount(index) ? index : -1;
    if (wanted != m_selected) {
        m_selected = wanted;
        emit listChanged();
    }
}

void MailAccounts::loadAccount(int index) {
    if (isAccount(index)) {
        m_editor = m_records.at(index);
        emit editorChanged();
    }
}

void MailAccounts::SaveEmailData(int index) {
    if (isAccount(index)) {
        m_records.set(index, m_editor);
    }
}

void MailAccounts::ResetEmailData(int index) {
    if (isAccount(index)) {
        m_records.reset(index);
    }
}

void MailAccounts::UpdateEnableStatus() {
    // With nothing selected the editor is emptied; editorChanged is emitted in every case because
    // editorEnabled depends on the selection.
    if (m_selected < 0) {
        m_editor = EmailAccountType{};
    }
    emit editorChanged();
}

int MailAccounts::addAccount() {
    if (count() >= EmailAccounts::kCapacity) {
        Prompts::instance().error(
            QStringLiteral("No more accounts can be added: the limit is %1 accounts.")
                .arg(EmailAccounts::kCapacity));
        return -1;
    }
    // The selected account is saved from the editor before the new entry takes the selection; with
    // none selected the range check skips the save.
    SaveEmailData(m_selected);
    m_names.append(QStringLiteral("Account %1").arg(count() + 1));
    m_selected = count() - 1;
    emit listChanged();
    // The new slot can still hold a stale record from a removed account, so it is reset before
    // loading. E.g. with 3 accounts the new one is "Account 4" at index 3.
    ResetEmailData(m_selected);
    loadAccount(m_selected);
    m_currentAccountIndex = m_selected;
    UpdateEnableStatus();
    return m_selected;
}

bool MailAccounts::removeAccount() {
    if (!isAccount(m_selected)) {
        return false;
    }
    const QString question =
        QStringLiteral("Are you sure you want to delete \"%1\"?").arg(selectedName());
    if (!Prompts::instance().confirm(question)) {
        return false;
    }
    const int removed = m_selected;
    m_names.removeAt(removed);
    // The records behind the removed one move up from the removed place itself, so the
    // list and the records stay paired even when the current account was another one.
    m_records.shiftUp(removed, count());
    // After a removal the first entry is selected and loaded, or none when the list is now empty;
    // e.g. removing entry 2 of 3 selects entry 0.
    m_selected = count() > 0 ? 0 : -1;
    emit listChanged();
    loadAccount(m_selected);
    m_currentAccountIndex = m_selected;
    UpdateEnableStatus();
    return true;
}

void MailAccounts::switchAccount() {
    // While editorClosed renames an entry it emits listChanged, and handlers reached from it may
    // call here; the switch is skipped so the rename neither saves nor reloads the editor.
    if (m_renamingAccount) {
        return;
    }
    // The account being left is saved from the editor before the newly selected one is loaded over
    // the editor's fields.
    SaveEmailData(m_currentAccountIndex);
    loadAccount(m_selected);
    m_currentAccountIndex = m_selected;
    UpdateEnableStatus();
}

void MailAccounts::switchTo(int index) {
    select(index);
    switchAccount();
}

void MailAccounts::editorShown() {
    // The editor's state before opening is kept so that cancelling can restore it exactly.
    m_kept = m_editor;
    m_editorName = selectedName();
    if (m_selected >= 0) {
        loadAccount(m_selected);
        m_currentAccountIndex = m_selected;
    }
    UpdateEnableStatus();
}

void MailAccounts::editorClosed(bool accepted) {
    // Cancel restores the kept fields and saves nothing, so records and names stay as they were.
    if (!accepted) {
        m_editor = m_kept;
        emit editorChanged();
        return;
    }
    SaveEmailData(m_selected);
    if (isAccount(m_selected)) {
        m_renamingAccount = true;
        m_names[m_selected] = m_editorName;
        emit listChanged();
        m_renamingAccount = false;
    }
    UpdateEnableStatus();
}

QStringList MailAccounts::fromEntries() const {
    QStringList entries;
    for (int i = 0; i < count(); ++i) {
        // Entry i belongs to account i, so an index in the "From:" list is an account index.
        entries << m_records.at(i).fromText();
    }
    return entries;
}
