/*
 * Tests Redact mode through both the mouse and the redact command, checking that the chosen area
 * is burned into both the clean and the uncropped picture while the comments are drawn above it. A
 * drag spans the area as a shown selection and burns it on a left release away from the press. The
 * crop tests check that an area redacted in a cropped picture lands in the uncropped one at the
 * crop's offset, and that undo takes back redactions and crops one at a time in both pictures.
 */
#include <gtest/gtest.h>

#include "FakeAnnotateHost.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateMouse.h"
#include "common/ScriptedPrompts.h"

namespace {

// Redact mode through the mouse and the command: what is burned where, in every picture the
// tab keeps.
class AnnotateRedactTest : public ::testing::Test {
  protected:
    // One comment with its tip at (100, 100) and its text at (300, 200). The clean picture is
    // copied before any test changes it, so later burns can be compared against it.
    void SetUp() override {
        host.AddComment(100, 100, 300, 200, QStringLiteral("first"));
        host.mode = MouseMode::Redact;
        // A deep copy, so that burning into the tab cannot change the reference.
        original = host.tab.CleanImage.copy();
    }
    // Press, one movement and release with the left button, as the picture reports them.
    void Drag(QPoint from, QPoint pointer, QPoint release) {
        mouse.imageMouseDown(Qt::LeftButton, from.x(), from.y());
        mouse.imageMouseMove(pointer.x(), pointer.y());
        mouse.imageMouseUp(Qt::LeftButton, release.x(), release.y());
    }
    // Pixels of `image` inside `area` that are not `color`, and outside it that differ from
    // `before` (at the same place shifted by `offset`).
    static int Wrong(const QImage& image, const QRect& area, QColor color, const QImage& before,
                     QPoint offset = {}) {
        // Counts every pixel of image. Inside area the pixel must be color, and outside it must
        // equal before at the point shifted by offset, so 0 means the burn was exactly area and
        // nothing else changed.
        int wrong = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb want = area.contains(x, y)
                                      ? color.rgb()
                                      : before.pixel(x + offset.x(), y + offset.y());
                wrong += image.pixel(x, y) != want ? 1 : 0;
            }
        }
        return wrong;
    }
    // The first comment's tip, for checking that crops and their undo move the comment back.
    QPoint Tip() { return {host.Comment(0).TipX, host.Comment(0).TipY}; }

    // Holds the answers to any question a command would ask.
    ScriptedPrompts prompts;
    FakeAnnotateHost host;
    AnnotateCommands commands{host};
    AnnotateMouse mouse{host, commands};
    // The clean picture as SetUp left it, before any burn.
    QImage original;
};

TEST_F(AnnotateRedactTest, ADragBurnsABoxIntoEveryPictureAndRedrawsTheComments) {
    host.redactColor = QColor(10, 200, 30);
    // The press starts the area at (90, 90). The area has no 4-pixel offset.
    mouse.imageMouseDown(Qt::LeftButton, 90, 90);
    mouse.imageMouseMove(200, 160);
    EXPECT_TRUE(host.selectionShowing) << "the area is shown while it is spanned";
    EXPECT_EQ(host.selection, QRect(90, 90, 110, 70));
    // Spanning only shows the area. The picture is untouched until the release.
    EXPECT_EQ(host.tab.CleanImage, original) << "nothing is burned before the release";
    mouse.imageMouseUp(Qt::LeftButton, 200, 160);

    const QRect area(90, 90, 110, 70);
    EXPECT_EQ(Wrong(host.tab.CleanImage, area, host.redactColor, original), 0);
    EXPECT_EQ(Wrong(host.tab.UncroppedImage, area, host.redactColor, original), 0);
    // The redraw puts the comment, which crosses the box, back on top of it.
    EXPECT_EQ(host.tab.Image, host.FullRedraw()) << "the comment lies above the box";
    EXPECT_TRUE(host.tab.isModified());
    EXPECT_FALSE(host.selectionShowing);
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::None);
    EXPECT_EQ(mouse.popupMenu(), AnnotateMouse::Menu::Image);
}

TEST_F(AnnotateRedactTest, TheAreaReachesTheRightAndBottomEdge) {
    Drag({780, 585}, {900, 700}, {900, 700});
    // The pointer (900, 700) is clamped to the picture, so the area is 20 x 15 up to the right and
    // bottom edge.
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(780, 585, 20, 15), Qt::black, original), 0);
}

TEST_F(AnnotateRedactTest, AReleaseAtThePressOrWithTheOtherButtonBurnsNothing) {
    // A left release back at the press point burns nothing.
    Drag({50, 50}, {120, 80}, {50, 50});
    mouse.imageMouseDown(Qt::LeftButton, 50, 50);
    mouse.imageMouseMove(120, 80);
    // A release with the other button burns nothing and still hides the selection.
    mouse.imageMouseUp(Qt::RightButton, 120, 80);
    EXPECT_EQ(host.tab.CleanImage, original);
    EXPECT_FALSE(host.tab.isModified());
    EXPECT_FALSE(host.selectionShowing);
}

TEST_F(AnnotateRedactTest, PixelateUsesTheMeanOfEachBlock) {
    host.redactStyle = Redaction::Style::Pixelate;
    // The area is 32 x 16 from (32, 48), covered by two 16 x 16 blocks.
    Drag({32, 48}, {64, 64}, {64, 64});
    // The fake's gradient is red = x, green = y, blue = 0 here: the block from (32, 48) has the
    // means 39.5 and 55.5, rounded up.
    EXPECT_EQ(host.tab.CleanImage.pixel(32, 48), qRgb(40, 56, 0));
    // The block's last pixel (47, 63) has the same mean as its first.
    EXPECT_EQ(host.tab.CleanImage.pixel(47, 63), qRgb(40, 56, 0));
    // The second block covers x from 48 to 63, whose mean 55.5 also rounds to 56.
    EXPECT_EQ(host.tab.CleanImage.pixel(48, 48), qRgb(56, 56, 0));
    EXPECT_EQ(host.tab.UncroppedImage.pixel(63, 63), qRgb(56, 56, 0));
    // (64, 64) lies just past the area's right and bottom edge and keeps its colour.
    EXPECT_EQ(host.tab.CleanImage.pixel(64, 64), original.pixel(64, 64));
}

TEST_F(AnnotateRedactTest, AfterACropTheUncroppedPictureIsCoveredWhereTheAreaLies) {
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    const QImage cropped = host.tab.CleanImage.copy();
    // The area is given in the cropped picture's coordinates. In the uncropped picture it lies at
    // (10 + 100, 10 + 50) = (110, 60).
    commands.redact(QRect(10, 10, 50, 30));
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(10, 10, 50, 30), Qt::black, cropped), 0);
    EXPECT_EQ(Wrong(host.tab.UncroppedImage, QRect(110, 60, 50, 30), Qt::black, original), 0);

    commands.undoCrop();
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(110, 60, 50, 30), Qt::black, original), 0);
    // The crop shifted the comment by its corner (100, 50), and undoing the crop shifts it back to
    // (100, 100) even after the redaction.
    EXPECT_EQ(Tip(), QPoint(100, 100)) << "the crop is still undone by its own offset";
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateRedactTest, ARedactionBeforeACropStaysAfterItIsUndone) {
    // Burned before the crop, at (150, 60) in the full picture.
    commands.redact(QRect(150, 60, 40, 20));
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    // After the crop at (100, 50) the burned area starts at (50, 10).
    EXPECT_EQ(host.tab.CleanImage.pixel(50, 10), qRgb(0, 0, 0));
    commands.undoCrop();
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(150, 60, 40, 20), Qt::black, original), 0);
}

TEST_F(AnnotateRedactTest, TheHistoryTakesRedactionsBackOneAtATime) {
    // The tab's undo stack, where each redaction and each crop is one step.
    QUndoStack& history = host.tab.History.stack();
    commands.redact(QRect(10, 10, 40, 20));
    commands.redact(QRect(90, 90, 110, 70));
    EXPECT_EQ(history.undoText(), QStringLiteral("Redact"));
    history.undo();
    // Undoing the second redaction leaves only the first, in both pictures.
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(10, 10, 40, 20), Qt::black, original), 0);
    EXPECT_EQ(Wrong(host.tab.UncroppedImage, QRect(10, 10, 40, 20), Qt::black, original), 0);
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
    history.undo();
    // Undoing the first redaction restores both pictures exactly.
    EXPECT_EQ(host.tab.CleanImage, original);
    EXPECT_EQ(host.tab.UncroppedImage, original);
    history.redo();
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(10, 10, 40, 20), Qt::black, original), 0);
}

TEST_F(AnnotateRedactTest, UndoInACropPutsBackTheUncroppedPictureToo) {
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    commands.redact(QRect(10, 10, 50, 30));
    // Undoing the redaction made inside the crop restores the cropped picture and the uncropped
    // one alike.
    host.tab.History.stack().undo();
    EXPECT_EQ(host.tab.CleanImage, original.copy(100, 50, 200, 200));
    EXPECT_EQ(host.tab.UncroppedImage, original);
    commands.undoCrop();
    EXPECT_EQ(Tip(), QPoint(100, 100));
}

TEST_F(AnnotateRedactTest, TheHistoryTakesBackACropAndThenTheRedactionBeforeIt) {
    commands.redact(QRect(150, 60, 40, 20));
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    // The first undo takes back the crop. The redaction made before it stays in the full picture.
    host.tab.History.stack().undo();
    EXPECT_EQ(Wrong(host.tab.CleanImage, QRect(150, 60, 40, 20), Qt::black, original), 0)
        << "the picture from before the crop was covered too";
    host.tab.History.stack().undo();
    EXPECT_EQ(host.tab.CleanImage, original);
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateRedactTest, NothingWithoutATab) {
    host.hasTab = false;
    // Neither the command nor a drag may burn anything without a current tab.
    commands.redact(QRect(10, 10, 50, 30));
    Drag({10, 10}, {60, 40}, {60, 40});
    EXPECT_EQ(host.tab.CleanImage, original);
}

}  // namespace
