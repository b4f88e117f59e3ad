/*
 * Tests TImageViewForm on its own. A fixture sets the picture, index, last index and direction
 * before showing it. The tests check which step button is enabled, where the pointer is put, how
 * keys and clicks step or close, how the window is sized to the picture, and how it is centred or
 * made scrollable. SetUp puts the pointer at (3,3), so any other position afterwards shows the
 * viewer moved it.
 */
#include <gtest/gtest.h>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "viewer/TImageViewForm.h"

namespace {

// A plain-coloured picture; only its size matters to these tests.
QImage Picture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture;
}

// Where the pointer belongs on a button: its centre moved 4 pixels right and down.
QPoint Target(const TImageViewForm& viewer, const QToolButton* button) {
    // mapTo gives the button's corner in viewer coordinates and mapToGlobal turns the target into
    // screen coordinates, the ones QCursor::pos reports.
    const QPoint corner = button->mapTo(&viewer, QPoint(0, 0));
    return viewer.mapToGlobal(
        QPoint(corner.x() + button->width() / 2 + 4, corner.y() + button->height() / 2 + 4));
}

class ImageViewer : public ::testing::Test {
  protected:
    void SetUp() override { QCursor::setPos(QPoint(3, 3)); }

    // Index, last index and direction are set before show, and the checks after show expect them
    // to have taken effect.
    void open(int width, int height, int index, int max, int direction) {
        viewer.setPicture(Picture(width, height));
        viewer.ViewIndex = index;
        viewer.MaxIndex = max;
        viewer.Direction = direction;
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
    }

    TImageViewForm viewer;
};

}  // namespace

// With a last index of 0 there is nowhere to step: neither button is enabled, the pointer stays
// put and both PageUp and PageDown leave the viewer open.
TEST_F(ImageViewer, SingleImageHasNoButtonsAndKeepsThePointer) {
    open(300, 200, 0, 0, 0);
    EXPECT_FALSE(viewer.ToolButton1->isEnabled());
    EXPECT_FALSE(viewer.ToolButton2->isEnabled());
    EXPECT_EQ(QCursor::pos(), QPoint(3, 3));
    EXPECT_EQ(viewer.Direction, 0);
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    // This key goes to the scroll area's viewport, to show it is ignored there as well.
    QTest::keyClick(viewer.ScrollBoxForPreview->viewport(), Qt::Key_PageDown);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 0);
}

// At either end of three pictures the viewer turns round: the button that leads on is the
// only one enabled, the pointer waits on it, the key or click that leads off the end does
// nothing, and the other one steps inwards and closes the viewer.
TEST_F(ImageViewer, AtEitherEndOfThreeTheViewerTurnsRound) {
    // Direction 0 is forward and 1 is back. Given back at the first picture the viewer shows
    // forward, and given forward at the last it shows back.
    const struct {
        const char* name;
        int index;
        int directionGiven;
        int directionShown;
        bool previousEnabled;
        Qt::Key offTheEnd;
        Qt::Key inwards;
        int steppedTo;
    } cases[] = {
        {"first, browsing back", 0, 1, 0, false, Qt::Key_PageUp, Qt::Key_PageDown, 1},
        {"last, browsing forward", 2, 0, 1, true, Qt::Key_PageDown, Qt::Key_PageUp, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case resets the pointer, because the case before moved it onto a button.
        QCursor::setPos(QPoint(3, 3));
        open(300, 200, c.index, 2, c.directionGiven);
        EXPECT_EQ(viewer.ToolButton1->isEnabled(), c.previousEnabled);
        EXPECT_EQ(viewer.ToolButton2->isEnabled(), !c.previousEnabled);
        EXPECT_EQ(viewer.Direction, c.directionShown);
        // At the first picture the next button (ToolButton2) leads on, and at the last the
        // previous one (ToolButton1) does.
        const QToolButton* onward = c.previousEnabled ? viewer.ToolButton1 : viewer.ToolButton2;
        EXPECT_EQ(QCursor::pos(), Target(viewer, onward));
        QTest::keyClick(&viewer, c.offTheEnd);
        EXPECT_TRUE(viewer.isVisible());
        EXPECT_EQ(viewer.ViewIndex, c.index);
        // Sent to the scroll box instead of the viewer, so both paths are covered.
        QTest::keyClick(viewer.ScrollBoxForPreview, c.inwards);
        // From index 0 or 2 of three, stepping inwards lands on 1. Stepping closes the viewer with
        // Accepted and leaves the new index in ViewIndex.
        EXPECT_FALSE(viewer.isVisible());
        EXPECT_EQ(viewer.ViewIndex, c.steppedTo);
        EXPECT_EQ(viewer.result(), QDialog::Accepted);
    }
}

// A click on the enabled button steps as its key does.
TEST_F(ImageViewer, TheNextButtonStepsOn) {
    // Opened back-facing at the first of three, the viewer turns forward, so ToolButton2 is the
    // one enabled.
    open(300, 200, 0, 2, 1);
    QTest::mouseClick(viewer.ToolButton2, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

TEST_F(ImageViewer, EscAndThePopupCloseWithoutStepping) {
    // Esc closes the viewer and leaves ViewIndex at 1.
    open(300, 200, 1, 2, 0);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
    // Shown again so the popup's Close can be tried on the same viewer.
    viewer.show();
    ASSERT_EQ(viewer.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(viewer.Close1->text(), QStringLiteral("Close"));
    viewer.Close1->trigger();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
}

// A 100-wide picture gets a 170-wide window, while its height is the picture's 80 plus the
// 36-pixel toolbar. The image itself stays 100 x 80.
TEST_F(ImageViewer, NarrowPictureGetsTheSmallestWidth) {
    open(100, 80, 0, 0, 0);
    EXPECT_EQ(viewer.width(), 170);
    EXPECT_EQ(viewer.height(), 80 + 36);
    EXPECT_EQ(viewer.ToolBar1->height(), 36);
    EXPECT_EQ(viewer.Image1->size(), QSize(100, 80));
}

TEST_F(ImageViewer, PictureFitsAndIsCentredOnTheWorkArea) {
    // A 201-high picture gives 201 + 36 = 237. Both positions use area.x + (area.width -
    // frame.width) / 2 written with a single division; for example a 1024-wide area and a 303-wide
    // frame give 360.
    open(301, 201, 0, 0, 0);
    const QRect area = viewer.screen()->availableGeometry();
    const QRect frame = viewer.frameGeometry();
    EXPECT_EQ(viewer.size(), QSize(301, 237));
    EXPECT_EQ(frame.x(), (2 * area.x() + area.width() - frame.width()) / 2);
    EXPECT_EQ(frame.y(), (2 * area.y() + area.height() - frame.height()) / 2);
    // A maximum of 0 means no scrolling, so the whole picture fits.
    EXPECT_EQ(viewer.ScrollBoxForPreview->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.ScrollBoxForPreview->verticalScrollBar()->maximum(), 0);
}

TEST_F(ImageViewer, PictureLargerThanTheScreenScrollsInAWindowAsLargeAsTheWorkArea) {
    // The picture is larger than the primary screen's work area by 500 pixels across and 300 down.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    open(area.width() + 500, area.height() + 300, 0, 0, 0);
    // The frame fills the work area exactly, and the image keeps its full size, so the scroll bars
    // take up the rest.
    EXPECT_EQ(viewer.frameGeometry(), area);
    EXPECT_GT(viewer.ScrollBoxForPreview->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(viewer.ScrollBoxForPreview->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.Image1->size(), QSize(area.width() + 500, area.height() + 300));
}
