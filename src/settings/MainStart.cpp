#include "settings/MainStart.h"

#include "settings/SettingsReader.h"
#include "settings/TfrmProperties.h"
#include "util/Prompts.h"

MainStart::Values MainStart::InitMain(SettingsStore& store, TfrmProperties& properties,
                                      const QString& programFolder) {
    const MainSettings read = SettingsReader::readMain(store, programFolder);
    Values v;
    if (!read.keyAvailable) {
        v.keyAvailable = false;
        Prompts::instance().error(QStringLiteral("Unable to create application key: ") +
                                  QString::fromLatin1(SettingsStore::kKeyName));
        return v;
    }
    const MainSettings shown = properties.applyMainSettings(read);
    v.keyCreated = read.keyCreated;
    v.swFolder = read.swFolder;
    v.storedSWFolder = read.storedSWFolder;
    v.format = read.format;
    v.drawing = properties.drawingStyle();
    v.drawing.penWidth = shown.penWidthIndex + 1;
    return v;
}
