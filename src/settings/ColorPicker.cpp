/*
 * Builds a colour combo box whose entries carry their value in a custom item role: Default first,
 * the sixteen named colours, an optional custom entry, and last the entry that opens the colour
 * dialog. setColorValue resolves stored values and selects a matching entry or fills the custom
 * one. entryActivated and indexChanged keep m_lastIndex on the last real colour so a cancelled
 * dialog can return to it.
 */
#include "settings/ColorPicker.h"

#include <QColorDialog>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>

#include "util/ColorValue.h"

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

// The no-colour value is drawn as a crossed-out box, any other as a filled box with a black
// outline.
QIcon swatch(uint32_t value) {
    QPixmap pixmap(16, 12);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    if (ColorValue::isNone(value)) {
        p.drawRect(0, 0, 15, 11);
        p.drawLine(0, 0, 15, 11);
        p.drawLine(0, 11, 15, 0);
    } else {
        p.setBrush(ColorValue::toQColor(value));
        p.drawRect(0, 0, 15, 11);
    }
    return QIcon(pixmap);
}

struct Named {
    const char* name;
    uint32_t value;
};

constexpr Named kBasic[] = {
    {"Black", 0x000000},  {"Maroon", 0x000080},  {"Green", 0x008000}, {"Olive", 0x008080},
    {"Navy", 0x800000},   {"Purple", 0x800080},  {"Teal", 0x808000},  {"Gray", 0x808080},
    {"Silver", 0xC0C0C0}, {"Red", 0x0000FF},     {"Lime", 0x00FF00},  {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},   {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
};

}  // namespace

ColorPicker::ColorPicker(uint32_t defaultColor, QWidget* parent)
    : QComboBox(parent), m_default(defaultColor) {
    addColour(QStringLiteral("Default"), defaultColor);
    for (const Named& c : kBasic) {
        addColour(QString::fromLatin1(c.name), c.value);
    }
    addItem(QStringLiteral("Custom..."));
    connect(this, &QComboBox::activated, this, &ColorPicker::entryActivated);
    connect(this, &QComboBox::currentIndexChanged, this, &ColorPicker::indexChanged);
}

void ColorPicker::addColour(const QString& name, uint32_t value) {
    addItem(swatch(value), name);
    setItemData(count() - 1, QVariant::fromValue(value), kValueRole);
}

uint32_t ColorPicker::colorValue() const {
    const QVariant v = itemData(currentIndex(), kValueRole);
    // Only the dialog entry has no value; while it is current, the default is returned.
    return v.isValid() ? v.value<uint32_t>() : m_default;
}

uint32_t ColorPicker::resolve(uint32_t value, uint32_t pickerDefault) {
    // The no-colour value and any colour with a zero high byte pass unchanged.
    if (ColorValue::isNone(value) || (value & 0xFF000000u) == 0) {
        return value;
    }
    // Example: the marker 0x20000000 has high byte 0x20, not 0x80, so it gives the picker's
    // default.
    if ((value & 0xFF000000u) != 0x80000000u) {
        return pickerDefault;
    }
    const QPalette palette = QGuiApplication::palette();
    QPalette::ColorRole role = QPalette::Window;
    // Example: 0x80000008 has low byte 8 and gives the palette's Text colour; a low byte not
    // listed falls back to Window.
    switch (value & 0xFFu) {
        case 5:  // window background
            role = QPalette::Base;
            break;
        case 8:  // window text
            role = QPalette::Text;
            break;
        case 13:
            role = QPalette::Highlight;
            break;
        case 14:
            role = QPalette::HighlightedText;
            break;
        case 15:  // button face
            role = QPalette::Button;
            break;
        case 16:  // button shadow
            role = QPalette::Mid;
            break;
        case 17:  // grey text
            role = QPalette::PlaceholderText;
            break;
        case 18:
            role = QPalette::ButtonText;
            break;
        case 20:  // button highlight
            role = QPalette::Light;
            break;
        case 23:
            role = QPalette::ToolTipText;
            break;
        case 24:
            role = QPalette::ToolTipBase;
            break;
        default:
            break;
    }
    // The high byte is cleared so the result compares equal to the entries' plain values.
    return ColorValue::fromQColor(palette.color(role)) & 0x00FFFFFFu;
}

void ColorPicker::setColorValue(uint32_t raw) {
    const uint32_t value = resolve(raw, m_default);
    // Stopping before chooseEntry() skips the dialog entry, and the custom entry is skipped so a
    // listed colour wins; Default comes first, so a value equal to the default selects it over the
    // equal named colour.
    for (int i = 0; i < chooseEntry(); ++i) {
        if (i != m_customIndex && itemData(i, kValueRole).value<uint32_t>() == value) {
            setCurrentIndex(i);
            return;
        }
    }
    setCustom(value);
}

void ColorPicker::setCustom(uint32_t value) {
    if (m_customIndex < 0) {
        m_customIndex = chooseEntry();
        // Inserted just before the dialog entry, so chooseEntry() stays the last index.
        insertItem(m_customIndex, QString());
    }
    const QColor c = ColorValue::toQColor(value);
    setItemText(m_customIndex, ColorValue::isNone(value) ? QStringLiteral("None") : c.name());
    setItemIcon(m_customIndex, swatch(value));
    setItemData(m_customIndex, QVariant::fromValue(value), kValueRole);
    // setCurrentIndex on the current index emits nothing, so the signal is sent here for a changed
    // custom colour.
    if (currentIndex() == m_customIndex) {
        emit colorValueChanged(value);
    } else {
        setCurrentIndex(m_customIndex);
    }
}

void ColorPicker::entryActivated(int index) {
    if (index != chooseEntry()) {
        return;
    }
    // m_lastIndex still holds the colour shown before, since indexChanged does not record the
    // dialog entry.
    const QVariant previous = itemData(m_lastIndex, kValueRole);
    const QColor start = ColorValue::toQColor(previous.value<uint32_t>());
    const QColor chosen = QColorDialog::getColor(start, this);
    if (chosen.isValid()) {
        setCustom(ColorValue::fromQColor(chosen));
    } else {
        setCurrentIndex(m_lastIndex);
    }
}

void ColorPicker::indexChanged(int index) {
    if (index == chooseEntry()) {
        return;  // the colour dialog decides
    }
    m_lastIndex = index;
    emit colorValueChanged(colorValue());
}
