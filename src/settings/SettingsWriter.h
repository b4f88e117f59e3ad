#pragma once

#include "settings/PasswordVault.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

// Writes every setting at program end, in a fixed order, and stops at the first value the
// store does not take; what was written before stays.
class SettingsWriter {
  public:
    // storedAccountCount: the accounts numbered from here on are no longer listed, so their
    // secrets are removed from the secret store. Returns false when writing failed.
    // "SWFolder" and "Format" are written once start-up has resolved the documents folder.
    static bool write(SettingsStore& store, const Settings& settings, PasswordVault& vault,
                      int storedAccountCount = 0);
};
