/*
 * Reads and writes the update question's two values in an INI file through QSettings. Both are
 * read back as trimmed text, so hand-edited values with spaces still parse. flush() writes pending
 * changes to disk and reports whether QSettings saw an error.
 */
#include "settings/UpdatePromptIni.h"

#include "settings/SettingsStore.h"

namespace {
const QString kDontShow = QStringLiteral("Update/DontShowThisMessageAgaing");
const QString kValue = QStringLiteral("Update/MsgDlgValue");
}  // namespace

UpdatePromptIni::UpdatePromptIni()
    : m_ini(SettingsStore::openIniFile(QStringLiteral("shotwire.ini"))) {}

UpdatePromptIni::UpdatePromptIni(std::unique_ptr<QSettings> ini) : m_ini(std::move(ini)) {}

bool UpdatePromptIni::dontShowAgain() const {
    // Only the exact text "1" counts as set; "true", "yes" or a missing key all read as false.
    return m_ini->value(kDontShow).toString().trimmed() == QLatin1String("1");
}

void UpdatePromptIni::setDontShowAgain(bool dontShow) {
    m_ini->setValue(kDontShow, dontShow ? QStringLiteral("1") : QStringLiteral("0"));
}

std::optional<int> UpdatePromptIni::msgDlgValue() const {
    bool ok = false;
    const int value = m_ini->value(kValue).toString().trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void UpdatePromptIni::setMsgDlgValue(int value) {
    m_ini->setValue(kValue, value);
}

bool UpdatePromptIni::flush() {
    m_ini->sync();
    return m_ini->status() == QSettings::NoError;
}
