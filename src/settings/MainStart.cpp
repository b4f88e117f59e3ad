/*
 * Reads the main settings and, when the application key exists, copies them into the returned
 * values and into the live Settings with one commit. When the key cannot be made, it reports the
 * key's name and returns with keyAvailable false, leaving the settings as they were.
 */
#include "settings/MainStart.h"

#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/TfrmProperties.h"
#include "util/Prompts.h"

MainStart::Values MainStart::InitMain(SettingsStore& store, Settings& settings,
                                      TfrmProperties& properties, const QString& programFolder) {
    const MainSettings read = SettingsReader::readMain(store, programFolder);
    Values v;
    if (!read.keyAvailable) {
        v.keyAvailable = false;
        Prompts::instance().error(QStringLiteral("Unable to create application key: ") +
                                  QString::fromLatin1(SettingsStore::kKeyName));
        return v;
    }
    v.keyCreated = read.keyCreated;
    v.swFolder = read.swFolder;
    v.storedSWFolder = read.storedSWFolder;
    v.format = read.format;
    // The drawing style is resolved by the Properties dialog from the values just read, so that
    // dialog must exist before this runs.
    v.drawing = properties.resolveDrawing(read);
    // Starting from the current values keeps every field not set here, and the single commit emits
    // changed only once.
    Settings::Values live = settings.values();
    live.format = v.format;
    live.swFolder = v.swFolder;
    live.drawing = v.drawing;
    live.dataPath = SettingsTable::read(store, SettingsKeys::kDataPath).toString();
    live.redactColor = SettingsTable::read(store, SettingsKeys::kRedactColor).value<uint32_t>();
    live.redactStyle = SettingsTable::read(store, SettingsKeys::kRedactStyle).toString();
    live.hotKeyHelpShown = SettingsTable::read(store, SettingsKeys::kHotKeyHelpShown).toBool();
    settings.commit(live);
    return v;
}
