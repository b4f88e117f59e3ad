#pragma once

#include <gtest/gtest.h>
#include <QFile>
#include <QSettings>
#include <QTemporaryFile>
#include <memory>

#include "common/TempDir.h"
#include "settings/SettingsStore.h"

// A settings store over an INI file in a fresh folder, reopened on demand as at a restart.
class SettingsFixture : public ::testing::Test {
  protected:
    QString iniPath() const { return m_dir.file(QStringLiteral("config/Shotwire.conf")); }

    SettingsStore& store() {
        if (!m_store) {
            m_store = std::make_unique<SettingsStore>(std::make_unique<QSettings>(
                iniPath(), m_readOnly ? readOnlyFormat() : QSettings::IniFormat));
        }
        return *m_store;
    }
    // From the next opening on, the file reads as before but cannot be written, as a file
    // the user may not change. Tests run as root, where file modes refuse nothing, so the
    // refusal is the backend's: a format without a writer.
    void makeReadOnly() {
        restart();
        m_readOnly = true;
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
    static QSettings::Format readOnlyFormat() {
        static const QSettings::Format format =
            QSettings::registerFormat(QStringLiteral("conf"), &readIni, nullptr);
        return format;
    }
    // Qt's own INI reader does the parsing, over a copy of the bytes.
    static bool readIni(QIODevice& device, QSettings::SettingsMap& map) {
        QTemporaryFile copy;
        if (!copy.open()) {
            return false;
        }
        copy.write(device.readAll());
        copy.close();
        const QSettings ini(copy.fileName(), QSettings::IniFormat);
        for (const QString& key : ini.allKeys()) {
            map.insert(key, ini.value(key));
        }
        return ini.status() == QSettings::NoError;
    }

    bool m_readOnly = false;
    TempDir m_dir;
    std::unique_ptr<SettingsStore> m_store;
};
