/*
 * Tests TComment, a callout drawn as an arrow from a text anchor to a tip, with a text block at
 * the anchor. MakeComment builds each comment with a red pen, kBlue text and 12-point DejaVu Sans,
 * plus optional text, pen width and background. The tests check the arrowhead corners and repaint
 * bounds against worked numbers, along with rounding, text measuring and line splitting. They also
 * cover hit tests for text and head, and the pixels painted for transparent and opaque
 * backgrounds, extreme coordinates and a translated painter.
 */
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <climits>

#include "annotate/TComment.h"
#include "util/ColorValue.h"

namespace {

// In this colour value blue sits in bits 16 to 23 and red in the low byte; the text pixels are
// later found equal to Qt::blue.
constexpr uint32_t kBlue = 0x00FF0000u;
constexpr uint32_t kGreen = 0x0000FF00u;
const QString kFont = QStringLiteral("DejaVu Sans");

TComment MakeComment(int tipX, int tipY, int textX, int textY, const QString& text = QString(),
                     int pen = 1, uint32_t background = ColorValue::clNone) {
    // The constructor takes the tip first and the text position second, matching MakeComment's
    // parameter order.
    return TComment(QPoint(tipX, tipY), QPoint(textX, textY), text,
                    CommentStyle{pen, ColorValue::clRed, kBlue, background, kFont, 12});
}

QImage WhitePicture(int width = 320, int height = 240) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    return picture;
}

QColor At(const QImage& picture, int x, int y) {
    return picture.pixelColor(x, y);
}

struct GeometryCase {
    const char* name;
    // GeometryCase lists the text position before the tip, while MakeComment takes the tip first.
    int textX, textY, tipX, tipY, pen;
    int baseX, baseY;  // middle of the head's base, rounded down
    int headX1, headY1, headX2, headY2;
    QRect bound;  // worked out by hand: 15 + P before the least, 15 + 2P past the greatest
};

}  // namespace

TEST(TComment, GeometryTable) {
    // The head's base sits 15 back from the tip along the line, with the corners 15 either side
    // across it. For the 3-4-5 slope from (0, 0) to (30, 40), the unit direction is (0.6, 0.8), so
    // the base is (21, 28) and the corners are (33, 19) and (9, 37). Its bound runs x from -16 to
    // 50 (66 wide) and y from -16 to 57 (73 high). A line shorter than 15 puts the base behind the
    // anchor, at (4, 2).
    const GeometryCase cases[] = {
        {"horizontal to the right", 100, 100, 200, 100, 1, 185, 100, 185, 85, 185, 115,
         QRect(84, 69, 133, 63)},
        {"3-4-5 slope", 0, 0, 30, 40, 1, 21, 28, 33, 19, 9, 37, QRect(-16, -16, 66, 73)},
        {"straight up", 50, 200, 50, 100, 3, 50, 115, 35, 115, 65, 115, QRect(17, 82, 69, 139)},
        {"to the left", 200, 50, 100, 50, 5, 115, 50, 115, 65, 115, 35, QRect(80, 15, 145, 75)},
        {"tip on the text origin points right", 40, 40, 40, 40, 1, 25, 40, 25, 25, 25, 55,
         QRect(9, 9, 48, 63)},
        {"shorter than the head", 10, 10, 13, 14, 1, 4, 2, 16, -7, -8, 11, QRect(-24, -23, 57, 54)},
    };
    for (const GeometryCase& c : cases) {
        SCOPED_TRACE(c.name);
        TComment comment = MakeComment(c.tipX, c.tipY, c.textX, c.textY, QString(), c.pen);
        EXPECT_EQ(comment.HeadX1, c.headX1);
        EXPECT_EQ(comment.HeadY1, c.headY1);
        EXPECT_EQ(comment.HeadX2, c.headX2);
        EXPECT_EQ(comment.HeadY2, c.headY2);
        // Integer division truncates toward zero, which is rounding down for the non-negative
        // corner sums in this table.
        EXPECT_EQ((comment.HeadX1 + comment.HeadX2) / 2, c.baseX);
        EXPECT_EQ((comment.HeadY1 + comment.HeadY2) / 2, c.baseY);
        EXPECT_EQ(comment.AnchorX, c.textX);
        EXPECT_EQ(comment.AnchorY, c.textY);
        // Empty text: the block is 0 by 0 at the tail.
        EXPECT_EQ(comment.TextWidth, 0);
        EXPECT_EQ(comment.TextHeight, 0);
        EXPECT_EQ(
            QRect(comment.BoundLeft, comment.BoundTop, comment.BoundWidth, comment.BoundHeight),
            c.bound);
    }
}

TEST(TComment, RoundsHalvesToEven) {
    // Halves go to the even neighbour for both signs, and 8.9999999 gives 9, so R rounds rather
    // than truncates.
    EXPECT_EQ(TComment::R(2.5), 2);
    EXPECT_EQ(TComment::R(3.5), 4);
    EXPECT_EQ(TComment::R(-2.5), -2);
    EXPECT_EQ(TComment::R(-3.5), -4);
    EXPECT_EQ(TComment::R(8.9999999), 9);
}

TEST(TComment, RepaintRectangleCoversTheTextBlock) {
    const QString text = QStringLiteral("a longer line of text");
    TComment comment = MakeComment(10, 10, 60, 80, text, 2);
    // The block's size as the platform measures the text, 12 points being 16 pixels.
    QFont font(kFont);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(text);
    ASSERT_GT(width, 60);
    // Worked out by hand for the head from (60, 80) to (10, 10): corners (7, 31) and (31, 13).
    EXPECT_EQ(comment.BoundLeft, 7 - 15 - 2);
    EXPECT_EQ(comment.BoundTop, 10 - 15 - 2);
    // The text block's right and bottom edges, not the arrow, set the far sides of the bound here.
    EXPECT_EQ(comment.BoundLeft + comment.BoundWidth, 60 + width + 15 + 4);
    EXPECT_EQ(comment.BoundTop + comment.BoundHeight, 80 + metrics.height() + 15 + 4);
}

TEST(TComment, CalcGeometryFollowsMovedPositions) {
    TComment comment = MakeComment(200, 100, 100, 100, QStringLiteral("x"));
    comment.TextX = 0;
    comment.TextY = 0;
    comment.TipX = 30;
    comment.TipY = 40;
    // The fields are assigned directly, so derived values change only when CalcGeometry runs; its
    // results repeat the 3-4-5 slope case.
    comment.CalcGeometry();
    EXPECT_EQ(comment.AnchorX, 0);
    EXPECT_EQ(comment.AnchorY, 0);
    EXPECT_EQ(QPoint(comment.HeadX1, comment.HeadY1), QPoint(33, 19));
    EXPECT_EQ(QPoint(comment.HeadX2, comment.HeadY2), QPoint(9, 37));
}

TEST(TComment, MeasuresTheLineWithTheMostCharacters) {
    // 12 points at 96 pixels an inch are 16 pixels.
    QFont font(kFont);
    font.setPixelSize(16);
    const QFontMetrics metrics(font);
    struct Case {
        const char* name;
        QString text;
        QString measured;
        int lines;
    };
    // TextWidth is the advance of the line with the most characters, taking the first on a tie,
    // even when another line is wider in pixels. A soft break's space is not measured, and a
    // trailing "\r\n" adds no line.
    const Case cases[] = {
        {"longest line wins", QStringLiteral("ab\r\nabcdef"), QStringLiteral("abcdef"), 2},
        {"characters, not pixels", QStringLiteral("WW\r\niii"), QStringLiteral("iii"), 2},
        {"first of equals", QStringLiteral("iii\r\nWWW"), QStringLiteral("iii"), 2},
        {"soft break drops its space", QStringLiteral("abcd \r\r\nWWWW"), QStringLiteral("abcd"),
         2},
        {"trailing break adds no line", QStringLiteral("abc\r\n"), QStringLiteral("abc"), 1},
        {"single line", QStringLiteral("hello"), QStringLiteral("hello"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TComment comment = MakeComment(0, 0, 50, 50, c.text);
        EXPECT_EQ(comment.TextWidth, metrics.horizontalAdvance(c.measured));
        EXPECT_EQ(comment.TextHeight, metrics.height() * c.lines);
    }
    // Confirms that the "characters, not pixels" case really picks the narrower line.
    EXPECT_GT(metrics.horizontalAdvance(QStringLiteral("WW")),
              metrics.horizontalAdvance(QStringLiteral("iii")));
}

TEST(TComment, TextLinesOfAWrappedText) {
    // A soft break "\r\r\n" ends a line and drops the space before it. Two "\r\n" in a row give an
    // empty line, and an empty text has no lines.
    EXPECT_EQ(TComment::TextLines(QStringLiteral("the quick \r\r\nbrown fox \r\r\njumps")),
              QStringList({"the quick", "brown fox", "jumps"}));
    EXPECT_EQ(TComment::TextLines(QStringLiteral("a\r\n\r\nb")), QStringList({"a", "", "b"}));
    EXPECT_TRUE(TComment::TextLines(QString()).isEmpty());
}

TEST(TComment, HitTextIncludesTheEdges) {
    TComment comment = MakeComment(0, 0, 100, 50, QStringLiteral("hello"));
    const int right = 100 + comment.TextWidth;
    const int bottom = 50 + comment.TextHeight;
    // Every edge of the text block counts as a hit: both (100, 50) and (right, bottom) hit, while
    // one pixel past any side misses.
    EXPECT_TRUE(comment.HitText(100, 50));
    EXPECT_TRUE(comment.HitText(right, bottom));
    EXPECT_TRUE(comment.HitText(right, 50));
    EXPECT_FALSE(comment.HitText(right + 1, 50));
    EXPECT_FALSE(comment.HitText(100, bottom + 1));
    EXPECT_FALSE(comment.HitText(99, 50));
    EXPECT_FALSE(comment.HitText(100, 49));
}

TEST(TComment, HitHeadMatchesThePaintedFill) {
    for (const QPoint tail : {QPoint(20, 20), QPoint(150, 40), QPoint(40, 170), QPoint(97, 90)}) {
        // The tails lie in several directions around the tip (100, 100); (97, 90) is closer than
        // the head length.
        TComment comment = MakeComment(100, 100, tail.x(), tail.y(), QString(), 1, kGreen);
        QImage picture = WhitePicture(200, 200);
        QPainter painter(&picture);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // With no pen and an odd-even fill, only the triangle's interior is painted, so each pixel
        // of the 80 by 80 square around the tip can be compared with HitHead.
        painter.drawPolygon(
            QPolygon({QPoint(comment.TipX, comment.TipY), QPoint(comment.HeadX1, comment.HeadY1),
                      QPoint(comment.HeadX2, comment.HeadY2)}),
            Qt::OddEvenFill);
        painter.end();
        int hits = 0;
        for (int y = 60; y < 140; ++y) {
            for (int x = 60; x < 140; ++x) {
                const bool painted = picture.pixelColor(x, y) == QColor(Qt::black);
                ASSERT_EQ(comment.HitHead(x, y), painted) << x << "," << y;
                hits += painted ? 1 : 0;
            }
        }
        EXPECT_GT(hits, 150);  // about half of a 15 by 30 triangle's box
    }
    // The line is not sensitive, only the head.
    TComment comment = MakeComment(200, 100, 100, 100);
    // From (100, 100) to (200, 100) the head spans x 185 to 200, so 195 falls inside it, while 150
    // lies only on the line.
    EXPECT_FALSE(comment.HitHead(150, 100));
    EXPECT_TRUE(comment.HitHead(195, 100));
}

TEST(TComment, TransparentBackgroundGivesHollowHeadAndNoTextBox) {
    TComment comment = MakeComment(200, 150, 40, 150, QStringLiteral("iiii\r\nx"), 1);
    QImage picture = WhitePicture();
    QPainter painter(&picture);
    comment.DrawArrow(painter);
    comment.DrawText(painter);
    painter.end();
    // With clNone as background the head stays hollow, and no box hides the line passing beneath
    // the text.
    EXPECT_EQ(At(picture, 190, 150), QColor(Qt::white)) << "inside of the head stays";
    EXPECT_EQ(At(picture, 185, 140), QColor(Qt::red)) << "base outline";
    EXPECT_EQ(At(picture, 120, 150), QColor(Qt::red)) << "line shows through the text";
    // Right of the short second line there is no box.
    const QFontMetrics metrics(comment.textFont());
    // The point lies in the second line's row, right of its "x" but within TextWidth, which the
    // first line's four characters set.
    EXPECT_EQ(At(picture, 40 + comment.TextWidth - 1, 150 + metrics.height() + 1),
              QColor(Qt::white));
}

TEST(TComment, OpaqueBackgroundFillsHeadAndEachLineExactly) {
    const QString text = QStringLiteral("iiiiiiii\r\nW");
    TComment comment = MakeComment(200, 60, 40, 100, text, 1, ColorValue::clWhite);
    QImage picture(320, 240, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QPainter painter(&picture);
    comment.DrawArrow(painter);
    comment.DrawText(painter);
    painter.end();
    // An opaque background fills the head with the background colour.
    EXPECT_EQ(At(picture, 192, 60), QColor(Qt::white)) << "head filled";
    const QFontMetrics metrics(comment.textFont());
    const int h = metrics.height();
    const int firstWidth = metrics.horizontalAdvance(QStringLiteral("iiiiiiii"));
    const int secondWidth = metrics.horizontalAdvance(QStringLiteral("W"));
    // Ensures the probes right of the short second line fall outside its box yet inside the first
    // line's width.
    ASSERT_GT(firstWidth, secondWidth + 2);
    // Each line sits on a white box exactly its own size; nothing beyond.
    EXPECT_EQ(At(picture, 40, 100), QColor(Qt::white));
    EXPECT_EQ(At(picture, 40 + firstWidth - 1, 100), QColor(Qt::white));
    EXPECT_EQ(At(picture, 40 + firstWidth, 100 + 1), QColor(Qt::gray));
    EXPECT_EQ(At(picture, 40 + secondWidth - 1, 100 + h), QColor(Qt::white));
    EXPECT_EQ(At(picture, 40 + secondWidth + 1, 100 + h + 1), QColor(Qt::gray));
    // Nothing is painted below the last line's box.
    EXPECT_EQ(At(picture, 40, 100 + 2 * h), QColor(Qt::gray));
    // Some text pixels were painted in the text colour.
    bool blue = false;
    for (int y = 100; y < 100 + h && !blue; ++y) {
        for (int x = 40; x < 40 + firstWidth && !blue; ++x) {
            blue = At(picture, x, y) == QColor(Qt::blue);
        }
    }
    EXPECT_TRUE(blue);
}

TEST(TComment, EmptyTextStillDrawsTheArrow) {
    TComment comment = MakeComment(200, 100, 100, 100);
    QImage picture = WhitePicture();
    QPainter painter(&picture);
    comment.DrawArrow(painter);
    comment.DrawText(painter);
    painter.end();
    EXPECT_EQ(At(picture, 150, 100), QColor(Qt::red));
}

TEST(TComment, ExtremePositionsNeitherOverflowNorFail) {
    // Coordinates sit at both integer limits, with pen width INT_MAX and font size INT_MIN.
    TComment comment(QPoint(INT_MAX, INT_MIN), QPoint(INT_MIN, INT_MAX), QStringLiteral("far away"),
                     CommentStyle{INT_MAX, 0, 0, 0, kFont, INT_MIN});
    EXPECT_FALSE(comment.HitHead(0, 0));
    EXPECT_FALSE(comment.HitText(0, 0));
    // Sums saturate instead of wrapping: the repaint rectangle spans everything.
    EXPECT_EQ(comment.BoundLeft, INT_MIN);
    EXPECT_EQ(comment.BoundTop, INT_MIN);
    EXPECT_EQ(comment.BoundWidth, INT_MAX);
    EXPECT_EQ(comment.BoundHeight, INT_MAX);
    // The text size stays non-negative even with the negative font size.
    EXPECT_GE(comment.TextWidth, 0);
    EXPECT_GE(comment.TextHeight, 0);
    QImage picture = WhitePicture(50, 50);
    QPainter painter(&picture);
    comment.DrawArrow(painter);
    comment.DrawText(painter);
    painter.end();
    // The line runs from far down-left to far up-right, through the picture's top-left corner
    // only; the corner across from it stays white.
    EXPECT_EQ(At(picture, 49, 49), QColor(Qt::white));
}

TEST(TComment, TextIsDrawnThroughAShiftedPainterToo) {
    // A caller may paint a cut-out of the picture with a translated painter.
    TComment comment = MakeComment(0, 0, 300, 20, QStringLiteral("MMMM"), 1, ColorValue::clWhite);
    QImage picture(100, 60, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    QPainter painter(&picture);
    // Shifting by -280 places the anchor (300, 20) at picture x 20, so (21, 21) falls inside the
    // white box behind the text.
    painter.translate(-280, 0);
    comment.DrawText(painter);
    painter.end();
    EXPECT_EQ(At(picture, 21, 21), QColor(Qt::white));
}
