#pragma once

#include <QSettings>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

// Typed access to the program's settings (the key "Software\Quillmark\Shotwire" of the old
// platform): strings, 32-bit integers, booleans stored as 0/1 and 0x00BBGGRR colours.
// Reads give nullopt for a missing or wrong-typed value so callers fall back to defaults.
class SettingsStore {
  public:
    static constexpr const char* kKeyName = "Software\\Quillmark\\Shotwire";

    // Takes a QSettings it is handed; tests give it an INI file in a temporary folder.
    explicit SettingsStore(std::unique_ptr<QSettings> settings);

    // The user's store: QSettings("Quillmark", "Shotwire"), an INI file under the XDG
    // config folder on Linux.
    static std::unique_ptr<QSettings> openUserSettings();
    // "shotwire.ini" next to the user's store.
    static std::unique_ptr<QSettings> openIniFile(const QString& name);

    // False when the store cannot be written (read-only folder or file).
    bool isWritable() const;

    bool contains(const QString& name) const;
    std::optional<QString> readString(const QString& name) const;
    std::optional<int32_t> readInteger(const QString& name) const;
    std::optional<bool> readBool(const QString& name) const;
    std::optional<uint32_t> readColor(const QString& name) const;

    void writeString(const QString& name, const QString& value);
    void writeInteger(const QString& name, int32_t value);
    void writeBool(const QString& name, bool value);
    void writeColor(const QString& name, uint32_t value);
    void remove(const QString& name);

    // Writes pending values to disk; false when that failed.
    bool flush();
    // False once a read or write of the backend has failed.
    bool ok() const { return m_settings->status() == QSettings::NoError; }

    // Whether the product key (the settings file) exists, and making it when it does not.
    bool keyExists() const;
    bool createKey();

    QSettings& settings() { return *m_settings; }
    QString fileName() const { return m_settings->fileName(); }

  private:
    std::unique_ptr<QSettings> m_settings;
};
