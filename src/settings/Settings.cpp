/*
 * Holds the live settings values, starting from the defaults the settings table declares, and
 * replaces them whole through commit, which emits changed. hotKeyShortcut converts the stored hot
 * key text each time it is called.
 */
#include "settings/Settings.h"

#include "settings/SettingsTable.h"
#include "util/ShortcutText.h"

namespace {

// Looks an entry up by name, so each name below must match a table entry exactly.
QVariant defaultOf(const char* name) {
    return SettingsTable::entry(QString::fromLatin1(name)).defaultValue;
}

}  // namespace

Settings::Values Settings::defaults() {
    Values v;
    v.jpegQuality = defaultOf("JPEG compression quality").toInt();
    v.hotKey = defaultOf("HotKey").toString();
    v.captureMode = defaultOf("CaptureMode").toString();
    v.startMinimized = defaultOf("StartMinimized").toBool();
    v.autoAddLegend = defaultOf("AutoAddLegend").toBool();
    v.moveToSentItems = defaultOf("MoveToSentItems").toBool();
    v.format = defaultOf("Format").toInt();
    // The default pen width is held as a list index and is converted to a width here.
    v.drawing.penWidth = SettingsTable::penWidthOfIndex(defaultOf("PenWidth").toInt());
    v.drawing.lineColor = defaultOf("LineColor").value<uint32_t>();
    v.drawing.fontColor = defaultOf("FontColor").value<uint32_t>();
    v.drawing.fontBackgroundColor = defaultOf("FontBackgroundColor").value<uint32_t>();
    v.drawing.fontName = defaultOf("FontName").toString();
    v.drawing.fontSize = defaultOf("FontSize").toInt();
    v.dataPath = defaultOf("DataPath").toString();
    v.redactColor = defaultOf("RedactColor").value<uint32_t>();
    v.redactStyle = defaultOf("RedactStyle").toString();
    v.hotKeyHelpShown = defaultOf("HotKeyHelpShown").toBool();
    return v;
}

Settings::Settings(QObject* parent) : QObject(parent), m_values(defaults()) {}

quint16 Settings::hotKeyShortcut() const {
    return ShortcutText::TextToShortCut(m_values.hotKey);
}

// Nothing is compared with the old values: each commit emits changed, even when no value differs.
void Settings::commit(const Values& values) {
    m_values = values;
    emit changed();
}
