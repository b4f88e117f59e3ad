#pragma once

#include "mailstore/DataPathSetting.h"

class Settings;
class SettingsStore;

// The mail store's "DataPath": the live settings' value, written to the store at once when the
// folder is chosen or moved, so a crash before the end of the run does not lose the new folder.
class SettingsDataPath : public DataPathSetting {
  public:
    // Neither is owned; both must outlive this object.
    SettingsDataPath(Settings& settings, SettingsStore& store);

    QString readDataPath() const override;
    void writeDataPath(const QString& folder) override;

  private:
    Settings& m_settings;
    SettingsStore& m_store;
};
