#include "settings/ColorPicker.h"

#include <QColorDialog>
#include <QPainter>

#include "util/ColorValue.h"

namespace {

constexpr int kValueRole = Qt::UserRole + 1;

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
    return v.isValid() ? v.value<uint32_t>() : m_default;
}

void ColorPicker::setColorValue(uint32_t value) {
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
        insertItem(m_customIndex, QString());
    }
    const QColor c = ColorValue::toQColor(value);
    setItemText(m_customIndex, ColorValue::isNone(value) ? QStringLiteral("None") : c.name());
    setItemIcon(m_customIndex, swatch(value));
    setItemData(m_customIndex, QVariant::fromValue(value), kValueRole);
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
