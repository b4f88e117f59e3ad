#pragma once

#include <gtest/gtest.h>
#include <QFile>
#include <memory>

#include "common/TempDir.h"
#include "settings/SettingsStore.h"

// A settings store over an INI file in a fresh folder, reopened on demand as at a restart.
class SettingsFixture : public ::testing::Test {
  protected:
    QString iniPath() const { return m_dir.file(QStringLiteral("config/Shotwire.conf")); }

    SettingsStore& store() {
        if (!m_store) {
            m_store = std::make_unique<SettingsStore>(
                std::make_unique<QSettings>(iniPath(), QSettings::IniFormat));
        }
        return *m_store;
    }
    // Writes everything to disk and forgets the store, as at program end.
    void restart() {
        if (m_store) {
            m_store->flush();
        }
        m_store.reset();
    }
    void put(const QString& name, const QVariant& value) {
        store().settings().setValue(name, value);
    }
    QString iniText() {
        restart();
        QFile f(iniPath());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    const TempDir& dir() const { return m_dir; }

  private:
    TempDir m_dir;
    std::unique_ptr<SettingsStore> m_store;
};
