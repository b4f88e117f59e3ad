#pragma once

#include "settings/PasswordVault.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

// Reads the settings at start-up: first the Properties dialog's values, then the main
// window's. Missing, wrongly typed and out-of-range values take their defaults.
class SettingsReader {
  public:
    // Opens (creating when missing) the product key and reads the dialog's values and the
    // accounts; passwords come through the vault.
    static DialogSettings readDialog(SettingsStore& store, PasswordVault& vault);

    // The main window's values. When the key does not exist it is created and the first-start
    // defaults are written; programFolder stands in for a missing or vanished "SWFolder".
    static MainSettings readMain(SettingsStore& store, const QString& programFolder);

    // The font name written at a first start.
    static QString firstStartFontName() { return QStringLiteral("MS Sans Serif"); }

  private:
    static void readAccounts(SettingsStore& store, PasswordVault& vault, DialogSettings& out);
    static EmailAccountType readAccount(SettingsStore& store, PasswordVault& vault, int n);
    static MainSettings writeFirstStart(SettingsStore& store, const QString& programFolder);
};
