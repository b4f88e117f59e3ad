#pragma once

#include <QString>
#include <optional>

#include "settings/SettingsStore.h"
#include "settings/SettingsValues.h"
#include "util/CommentStyle.h"

class Settings;
class TfrmProperties;

// The settings part of the main window's start-up, run after the Properties dialog's
// FormCreate: the documents folder, the attachment format and the drawing defaults.
class MainStart {
  public:
    struct Values {
        bool keyAvailable = true;  // false: the start-up ends here (the user was told)
        bool keyCreated = false;   // first start: the defaults were just written
        QString swFolder;          // existing folder with a trailing separator
        std::optional<QString> storedSWFolder;
        int format = 1;
        CommentStyle drawing;  // DefPenWidth, DefLineColor, ... as the Drawing tab shows them
    };

    // Also puts the format and the resolved drawing style into the settings.
    static Values InitMain(SettingsStore& store, Settings& settings, TfrmProperties& properties,
                           const QString& programFolder);
};
