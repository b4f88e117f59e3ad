#pragma once

#include "settings/PasswordVault.h"
#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"

// Writes every setting at program end, in a fixed order, and stops at the first value the
// store does not take; what was written before stays.
class SettingsWriter {
  public:
    // storedAccountCount: the accounts numbered from here on are no longer listed, so their
    // secrets are removed from the secret store. Returns false when writing failed.
    static bool write(SettingsStore& store, const ExitSettings& values, PasswordVault& vault,
                      int storedAccountCount = 0);
};
