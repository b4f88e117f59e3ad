#pragma once

#include <QString>
#include <QStringList>

#include "mailstore/DataPathSetting.h"

// The stored data folder setting, kept in memory: empty until written, and every write kept
// for tests that check what the mail store asked to remember.
class MemoryDataPath : public DataPathSetting {
  public:
    QString readDataPath() const override { return value; }
    void writeDataPath(const QString& folder) override {
        value = folder;
        writes << folder;
    }
    QString value;
    QStringList writes;
};
