/*
 * Wraps one QSettings object with typed reads and writes: each value is parsed back from its text
 * form, and a value that cannot be parsed comes back as nullopt rather than zero. For file-backed
 * backends keyExists and createKey treat the settings file as the key, and success is judged by
 * QSettings::status.
 */
#include "settings/SettingsStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

SettingsStore::SettingsStore(std::unique_ptr<QSettings> settings)
    : m_settings(std::move(settings)) {}

std::unique_ptr<QSettings> SettingsStore::openUserSettings() {
    return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                       QStringLiteral("Quillmark"), QStringLiteral("Shotwire"));
}

std::unique_ptr<QSettings> SettingsStore::openIniFile(const QString& name) {
    // The INI file is placed in the same folder as the user's native settings file.
    const QString folder = QFileInfo(openUserSettings()->fileName()).absolutePath();
    return std::make_unique<QSettings>(folder + QLatin1Char('/') + name, QSettings::IniFormat);
}

bool SettingsStore::isWritable() const {
    if (!m_settings->isWritable()) {
        return false;
    }
    // QSettings reports a file it has not made yet as writable; try making its folder and a
    // file in it, which is what "creating the key" means here.
    const QFileInfo file(m_settings->fileName());
    // An existing file answers by its own permission; otherwise the folder is made and a temporary
    // file opened in it, which QTemporaryFile removes again when probe goes out of scope.
    if (file.exists()) {
        return file.isWritable();
    }
    if (!QDir().mkpath(file.absolutePath())) {
        return false;
    }
    QTemporaryFile probe(file.absolutePath() + QStringLiteral("/.probe-XXXXXX"));
    return probe.open();
}

namespace {

// The registry backend has no file; every other backend keeps the key in one file.
bool isFileBacked(const QSettings& settings) {
    return QDir::isAbsolutePath(settings.fileName());
}

}  // namespace

bool SettingsStore::keyExists() const {
    if (isFileBacked(*m_settings)) {
        return QFileInfo::exists(m_settings->fileName());
    }
    // Without a file the key counts as existing once it holds any value.
    return !m_settings->allKeys().isEmpty();
}

bool SettingsStore::createKey() {
    if (!isFileBacked(*m_settings) || keyExists()) {
        return true;
    }
    const QFileInfo info(m_settings->fileName());
    if (!QDir().mkpath(info.absolutePath())) {
        return false;
    }
    QFile file(info.absoluteFilePath());
    // Opening for append creates the empty file without truncating one made meanwhile.
    return file.open(QIODevice::WriteOnly | QIODevice::Append);
}

bool SettingsStore::contains(const QString& name) const {
    return m_settings->contains(name);
}

std::optional<QString> SettingsStore::readString(const QString& name) const {
    const QVariant v = m_settings->value(name);
    // A list value has no single text form, so it reads as missing.
    if (!v.isValid() || v.typeId() == QMetaType::QStringList) {
        return std::nullopt;
    }
    return v.toString();
}

std::optional<int32_t> SettingsStore::readInteger(const QString& name) const {
    const QVariant v = m_settings->value(name);
    if (!v.isValid()) {
        return std::nullopt;
    }
    bool ok = false;
    // Base 0 accepts decimal, 0x hex and leading-0 octal text after trimming spaces.
    const qlonglong n = v.toString().trimmed().toLongLong(&ok, 0);
    // Anything from INT32_MIN to UINT32_MAX is taken, and values above INT32_MAX wrap into the
    // signed range: "4294967295" reads as -1, which readColor turns back into 0xFFFFFFFF.
    if (!ok || n < INT32_MIN || n > static_cast<qlonglong>(UINT32_MAX)) {
        return std::nullopt;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(n));
}

std::optional<bool> SettingsStore::readBool(const QString& name) const {
    const auto n = readInteger(name);
    if (!n) {
        return std::nullopt;
    }
    // Any non-zero number is true; text such as "true" does not parse and reads as missing.
    return *n != 0;
}

std::optional<uint32_t> SettingsStore::readColor(const QString& name) const {
    const auto n = readInteger(name);
    if (!n) {
        return std::nullopt;
    }
    return static_cast<uint32_t>(*n);
}

void SettingsStore::writeString(const QString& name, const QString& value) {
    m_settings->setValue(name, value);
}

void SettingsStore::writeInteger(const QString& name, int32_t value) {
    m_settings->setValue(name, value);
}

void SettingsStore::writeBool(const QString& name, bool value) {
    m_settings->setValue(name, value ? 1 : 0);
}

void SettingsStore::writeColor(const QString& name, uint32_t value) {
    // Stored as a 64-bit number so colours above INT32_MAX are written as positive text.
    m_settings->setValue(name, static_cast<qlonglong>(value));
}

void SettingsStore::remove(const QString& name) {
    m_settings->remove(name);
}

bool SettingsStore::flush() {
    m_settings->sync();
    return m_settings->status() == QSettings::NoError;
}
