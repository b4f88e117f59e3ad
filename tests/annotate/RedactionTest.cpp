/*
 * Checks Redaction::apply against a per-pixel model. A 100 by 70 patterned picture is redacted,
 * then each pixel is compared with Expected. Pixels outside the case's covered area keep the
 * pattern, and Box turns covered pixels to the case colour. Pixelate gives covered pixels the
 * rounded mean of their 16 by 16 block, counted from the covered area's top-left and clipped to
 * it. Further tests check that pixelated blocks are uniform yet differ from their neighbours, and
 * how style names map to styles.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "annotate/Redaction.h"

namespace {

using Style = Redaction::Style;

constexpr int kWidth = 100;
constexpr int kHeight = 70;

// Every pixel differs from its neighbours in every channel, so any pixel left behind, moved
// or averaged over the wrong block shows.
QRgb Pattern(int x, int y) {
    // Masking with 0xFF keeps each channel in 0..255; for example, (1, 2) gives red 13, green 53
    // and blue 23.
    return qRgb((x * 7 + y * 3) & 0xFF, (x * 13 + 40) & 0xFF, (y * 11 + x) & 0xFF);
}

QImage PatternImage() {
    // RGB32 is opaque, so pixel() returns values that compare directly with qRgb results.
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            image.setPixel(x, y, Pattern(x, y));
        }
    }
    return image;
}

// The mean of the pattern over a block, each channel rounded to the nearest value.
QRgb MeanOfPattern(const QRect& block) {
    long red = 0;
    long green = 0;
    long blue = 0;
    // QRect's bottom() and right() are inclusive, hence the <= bounds.
    for (int y = block.top(); y <= block.bottom(); ++y) {
        for (int x = block.left(); x <= block.right(); ++x) {
            red += qRed(Pattern(x, y));
            green += qGreen(Pattern(x, y));
            blue += qBlue(Pattern(x, y));
        }
    }
    const long n = static_cast<long>(block.width()) * block.height();
    // Adding n / 2 before dividing rounds halves up: a channel sum of 5 over 2 pixels gives 3.
    return qRgb(static_cast<int>((red + n / 2) / n), static_cast<int>((green + n / 2) / n),
                static_cast<int>((blue + n / 2) / n));
}

struct RedactCase {
    const char* name;
    QRect area;
    Style style;
    QColor color;
    // The area as it lies on the picture; blocks count from its top-left corner.
    QRect covered;
};

// Lets GoogleTest print a failing case by its name rather than as raw bytes.
void PrintTo(const RedactCase& c, std::ostream* os) {
    *os << c.name;
}

// What pixel (x, y) must hold after the redaction of the case.
QRgb Expected(const RedactCase& c, int x, int y) {
    if (!c.covered.contains(x, y)) {
        return Pattern(x, y);
    }
    if (c.style == Style::Box) {
        return c.color.rgb();
    }
    // The block's left edge steps in 16s from the covered area's left. With left 5 and x 30, (30 -
    // 5) / 16 * 16 is 16, so the block starts at 21.
    const int left = c.covered.left() + (x - c.covered.left()) / 16 * 16;
    const int top = c.covered.top() + (y - c.covered.top()) / 16 * 16;
    // Clipping makes edge blocks average only covered pixels; a covered width of 37 leaves a last
    // column of blocks 5 pixels wide.
    return MeanOfPattern(QRect(left, top, 16, 16).intersected(c.covered));
}

class RedactionCases : public ::testing::TestWithParam<RedactCase> {};

TEST_P(RedactionCases, CoversTheAreaAndLeavesTheRest) {
    const RedactCase& c = GetParam();
    QImage image = PatternImage();
    Redaction::apply(image, c.area, c.style, c.color);
    ASSERT_EQ(image.size(), QSize(kWidth, kHeight));
    int wrong = 0;
    // Checking stops after five wrong pixels, so a broken redaction reports a few lines instead of
    // thousands.
    for (int y = 0; y < kHeight && wrong < 5; ++y) {
        for (int x = 0; x < kWidth && wrong < 5; ++x) {
            const QRgb want = Expected(c, x, y);
            const QRgb got = image.pixel(x, y);
            if (got != want) {
                ++wrong;
                ADD_FAILURE() << "at " << x << "," << y << " got " << std::hex << got << " want "
                              << want;
            }
        }
    }
}

// covered is the area clipped to the picture: (80, -10, 50, 30) keeps x 80..99 and y 0..19, giving
// (80, 0, 20, 20). For (-8, 60, 30, 30), blocks count from the clipped corner (0, 60), not from
// -8. Empty or off-picture areas cover nothing.
INSTANTIATE_TEST_SUITE_P(
    Redaction, RedactionCases,
    ::testing::Values(
        RedactCase{"BoxInside", QRect(10, 5, 40, 30), Style::Box, Qt::black, QRect(10, 5, 40, 30)},
        RedactCase{"RedBoxPartlyOutside", QRect(80, -10, 50, 30), Style::Box, QColor(200, 0, 0),
                   QRect(80, 0, 20, 20)},
        RedactCase{"PixelateWholeBlocks", QRect(16, 16, 32, 32), Style::Pixelate, Qt::black,
                   QRect(16, 16, 32, 32)},
        RedactCase{"PixelateCutEdgeBlocks", QRect(5, 7, 37, 21), Style::Pixelate, Qt::black,
                   QRect(5, 7, 37, 21)},
        RedactCase{"PixelatePartlyOutside", QRect(-8, 60, 30, 30), Style::Pixelate, Qt::black,
                   QRect(0, 60, 22, 10)},
        RedactCase{"PixelateWholePicture", QRect(0, 0, kWidth, kHeight), Style::Pixelate, Qt::black,
                   QRect(0, 0, kWidth, kHeight)},
        RedactCase{"EmptyAreaChangesNothing", QRect(20, 20, 0, 10), Style::Box, Qt::black, QRect()},
        RedactCase{"AreaOffThePictureChangesNothing", QRect(200, 200, 10, 10), Style::Pixelate,
                   Qt::black, QRect()}),
    [](const ::testing::TestParamInfo<RedactCase>& info) { return info.param.name; });

TEST(RedactionPixelate, BlocksAreAtLeastSixteenPixelsAndNotOneColour) {
    QImage image = PatternImage();
    Redaction::apply(image, QRect(0, 0, 64, 64), Style::Pixelate, Qt::black);
    // Within a block every pixel is the same; neighbouring blocks of a gradient differ.
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // With the area at (0, 0), the first block spans x and y 0..15.
            ASSERT_EQ(image.pixel(x, y), image.pixel(0, 0)) << x << "," << y;
        }
    }
    EXPECT_NE(image.pixel(16, 0), image.pixel(0, 0));
    EXPECT_NE(image.pixel(0, 16), image.pixel(0, 0));
}

TEST(RedactionStyle, NamesMapToStyles) {
    EXPECT_EQ(Redaction::styleOf(QStringLiteral("Pixelate")), Style::Pixelate);
    EXPECT_EQ(Redaction::styleOf(QStringLiteral("Box")), Style::Box);
    // An empty name gives Box.
    EXPECT_EQ(Redaction::styleOf(QString()), Style::Box);
}

}  // namespace
