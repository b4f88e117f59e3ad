#pragma once

#include <QString>

// The "DataPath" setting as the mail store sees it: the folder to use at start, and the place
// where the folder in use is written whenever it is chosen or changed.
class DataPathSetting {
  public:
    virtual ~DataPathSetting() = default;
    // "" when the setting is missing.
    virtual QString readDataPath() const = 0;
    virtual void writeDataPath(const QString& folder) = 0;
};
