/*
 * Moves the mail store's data folder under a wait cursor and reports the store's current folder.
 */
#include "app/MailFolderChanger.h"

#include "mailstore/DataFolderChange.h"
#include "mailstore/TSWDM.h"
#include "util/WaitCursor.h"

void MailFolderChanger::changeDataFolder(const QString& folder) {
    WaitCursor wait;
    DataFolderChange(m_store).changeDataFolder(folder);
}

QString MailFolderChanger::dataFolder() const {
    return m_store.dataFolder();
}
