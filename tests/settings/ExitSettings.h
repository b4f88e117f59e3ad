#pragma once

#include <QList>
#include <QStringList>

#include "settings/EmailAccountType.h"
#include "settings/PasswordVault.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsWriter.h"

// What the program holds at its end: the live values and the accounts with the selected one.
struct ExitSettings {
    Settings::Values values = Settings::defaults();
    QStringList accountNames;
    QList<EmailAccountType> accounts;
    int accountSelected = -1;
};

// Writes them as the program does at its end.
inline bool writeAtExit(SettingsStore& store, const ExitSettings& exit, PasswordVault& vault,
                        int storedAccountCount = 0) {
    Settings settings;
    settings.commit(exit.values);
    settings.accounts().setAccounts(exit.accountNames, exit.accounts, exit.accountSelected);
    return SettingsWriter::write(store, settings, vault, storedAccountCount);
}
