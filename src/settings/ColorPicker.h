#pragma once

#include <QComboBox>
#include <cstdint>

// A colour list: a "Default" entry with the picker's own default colour, the sixteen basic
// colours, and a custom colour chosen in the colour dialog. Values are 0x00BBGGRR, with
// 0x1FFFFFFF for no colour.
class ColorPicker : public QComboBox {
    Q_OBJECT
  public:
    explicit ColorPicker(uint32_t defaultColor, QWidget* parent = nullptr);

    uint32_t defaultColor() const { return m_default; }
    uint32_t colorValue() const;
    // Selects the first entry with this colour, else shows it as the custom colour.
    // Special values of older stores are resolved first (see resolve()).
    void setColorValue(uint32_t value);

    // Older stores may hold a system colour (0x80000000 + the colour index) or the "default"
    // marker 0x20000000: the first becomes today's palette colour, the second the picker's
    // default. Every other value with a high byte is not a colour and gives the default too.
    static uint32_t resolve(uint32_t value, uint32_t pickerDefault);
    void selectDefault() { setCurrentIndex(0); }

    // The entry that opens the colour dialog.
    int chooseEntry() const { return count() - 1; }

  signals:
    void colorValueChanged(uint32_t value);

  private:
    void addColour(const QString& name, uint32_t value);
    void setCustom(uint32_t value);
    void entryActivated(int index);
    void indexChanged(int index);

    uint32_t m_default;
    int m_customIndex = -1;
    int m_lastIndex = 0;
};
