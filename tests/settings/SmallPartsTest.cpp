/*
 * Tests the small widgets of the settings dialog: the colour picker with its Default and Custom
 * entries and its handling of older stored values, the font list delegate that draws a name with a
 * sample, and the pen width list whose entries are drawn lines. The drawing tests paint into
 * images and count dark pixels instead of comparing exact images.
 */
#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QStringListModel>

#include "common/TempDir.h"
#include "settings/ColorPicker.h"
#include "settings/FontSampleDelegate.h"
#include "settings/PenWidthList.h"
#include "util/ColorValue.h"

namespace {

// The constructor's value is what the Default entry stands for. selectDefault returns to it after
// another choice, here from Red back to black.
TEST(ColorPickerList, DefaultEntryCarriesThePickersOwnColour) {
    ColorPicker background(ColorValue::clNone);
    EXPECT_EQ(background.currentText(), QStringLiteral("Default"));
    EXPECT_EQ(background.colorValue(), ColorValue::clNone);
    ColorPicker line(ColorValue::clBlack);
    EXPECT_EQ(line.colorValue(), ColorValue::clBlack);
    line.setColorValue(ColorValue::clRed);
    EXPECT_EQ(line.currentText(), QStringLiteral("Red"));
    line.selectDefault();
    EXPECT_EQ(line.colorValue(), ColorValue::clBlack);
}

// A value with no named entry adds one custom entry. A second such value reuses that entry, so the
// count stays one above the starting count.
TEST(ColorPickerList, OtherValuesBecomeTheCustomEntry) {
    ColorPicker picker(ColorValue::clBlack);
    const int entries = picker.count();
    picker.setColorValue(0x00123456);
    EXPECT_EQ(picker.colorValue(), 0x00123456u);
    EXPECT_EQ(picker.count(), entries + 1);
    picker.setColorValue(0x00654321);
    EXPECT_EQ(picker.colorValue(), 0x00654321u);
    EXPECT_EQ(picker.count(), entries + 1);
    picker.setColorValue(ColorValue::clNone);
    EXPECT_EQ(picker.colorValue(), ColorValue::clNone);
    // The entry that chooseEntry points to carries the text "Custom...".
    EXPECT_EQ(picker.itemText(picker.chooseEntry()), QStringLiteral("Custom..."));
}

TEST(ColorPickerList, SpecialValuesOfOlderStoresBecomeColours) {
    ColorPicker picker(ColorValue::clBlack);
    // The old marker resolves to this picker's own default, clBlack, not to a fixed colour.
    picker.setColorValue(0x20000000u);  // the old "default" marker
    EXPECT_EQ(picker.colorValue(), ColorValue::clBlack);
    picker.setColorValue(0x8000000Fu);  // the button face of the system palette
    // The expected value is read from the running application's palette, so it follows the
    // platform theme.
    const QColor face = QGuiApplication::palette().color(QPalette::Button);
    EXPECT_EQ(picker.colorValue(), ColorValue::fromQColor(face));
    // 0x0F000000 resolves to the given fallback, while clNone and a plain colour value pass
    // through unchanged.
    EXPECT_EQ(ColorPicker::resolve(0x0F000000u, ColorValue::clWhite), ColorValue::clWhite);
    EXPECT_EQ(ColorPicker::resolve(ColorValue::clNone, ColorValue::clWhite), ColorValue::clNone);
    EXPECT_EQ(ColorPicker::resolve(0x00ABCDEFu, ColorValue::clWhite), 0x00ABCDEFu);
}

TEST(FontListEntries, ShowTheNameAndASample) {
    QStringListModel model({QStringLiteral("DejaVu Sans")});
    FontSampleDelegate delegate;
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 220, 20);
    option.font = QFont();
    option.palette = QGuiApplication::palette();
    const QSize hint = delegate.sizeHint(option, model.index(0));
    // The hint must be wider than the name alone, which leaves room for the sample drawn beside
    // it.
    EXPECT_GT(hint.width(), QFontMetrics(option.font).horizontalAdvance("DejaVu Sans"));
    QImage img(220, 20, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter painter(&img);
    delegate.paint(&painter, option, model.index(0));
    painter.end();
    int darkRight = 0;
    // Scans columns 180 to 215 of the 220-pixel row for pixels darker than mid-grey. Any such
    // pixel shows that something was drawn at the right edge.
    for (int x = 180; x < 216; ++x) {
        for (int y = 0; y < 20; ++y) {
            darkRight += qGray(img.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(darkRight, 0);  // the sample at the right edge
}

TEST(PenWidthListEntries, FiveWidthsDrawnAsLines) {
    PenWidthList list;
    ASSERT_EQ(list.count(), 5);
    EXPECT_EQ(list.itemText(4), QStringLiteral("5"));
    // For each width from 1 to 5, the column at x=20 of the sample (top and bottom rows excluded)
    // must have exactly that many pixels darker than 64. For example, width 3 covers three rows.
    for (int width = 1; width <= 5; ++width) {
        const QImage img = PenWidthList::sample(width).toImage();
        int dark = 0;
        for (int y = 1; y < img.height() - 1; ++y) {
            dark += qGray(img.pixel(20, y)) < 64 ? 1 : 0;
        }
        EXPECT_EQ(dark, width);
    }
}

}  // namespace
