/*
 * Reads the data folder from the live settings and writes it both there and to the settings store,
 * flushed at once.
 */
#include "app/SettingsDataPath.h"

#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

SettingsDataPath::SettingsDataPath(Settings& settings, SettingsStore& store)
    : m_settings(settings), m_store(store) {}

QString SettingsDataPath::readDataPath() const {
    return m_settings.values().dataPath;
}

void SettingsDataPath::writeDataPath(const QString& folder) {
    // The whole value set is copied, one field is changed and the set is committed back.
    Settings::Values v = m_settings.values();
    v.dataPath = folder;
    m_settings.commit(v);
    m_store.writeString(SettingsKeys::kDataPath, folder);
    m_store.flush();
}
