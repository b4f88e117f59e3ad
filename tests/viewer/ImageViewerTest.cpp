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

QImage Picture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return picture;
}

// Where the pointer belongs on a button: its centre moved 4 pixels right and down.
QPoint Target(const TImageViewForm& viewer, const QToolButton* button) {
    const QPoint corner = button->mapTo(&viewer, QPoint(0, 0));
    return viewer.mapToGlobal(
        QPoint(corner.x() + button->width() / 2 + 4, corner.y() + button->height() / 2 + 4));
}

class ImageViewer : public ::testing::Test {
  protected:
    void SetUp() override { QCursor::setPos(QPoint(3, 3)); }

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

TEST_F(ImageViewer, SingleImageHasNoButtonsAndKeepsThePointer) {
    open(300, 200, 0, 0, 0);
    EXPECT_FALSE(viewer.ToolButton1->isEnabled());
    EXPECT_FALSE(viewer.ToolButton2->isEnabled());
    EXPECT_EQ(QCursor::pos(), QPoint(3, 3));
    EXPECT_EQ(viewer.Direction, 0);
    QTest::keyClick(&viewer, Qt::Key_PageUp);
    QTest::keyClick(viewer.ScrollBoxForPreview->viewport(), Qt::Key_PageDown);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 0);
}

TEST_F(ImageViewer, FirstOfThreeBrowsingBackTurnsForwardOntoNext) {
    open(300, 200, 0, 2, 1);
    EXPECT_FALSE(viewer.ToolButton1->isEnabled());
    EXPECT_TRUE(viewer.ToolButton2->isEnabled());
    EXPECT_EQ(viewer.Direction, 0);
    EXPECT_EQ(QCursor::pos(), Target(viewer, viewer.ToolButton2));
    QTest::mouseClick(viewer.ToolButton2, Qt::LeftButton);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
    EXPECT_EQ(viewer.result(), QDialog::Accepted);
}

TEST_F(ImageViewer, LastOfThreeBrowsingForwardTurnsBackOntoPrevious) {
    open(300, 200, 2, 2, 0);
    EXPECT_EQ(viewer.Direction, 1);
    EXPECT_EQ(QCursor::pos(), Target(viewer, viewer.ToolButton1));
    viewer.ToolButton2Click();  // Next on the last does nothing
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 2);
    QTest::keyClick(viewer.ScrollBoxForPreview, Qt::Key_PageUp);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
}

TEST_F(ImageViewer, EscAndThePopupCloseWithoutStepping) {
    open(300, 200, 1, 2, 0);
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
    viewer.show();
    ASSERT_EQ(viewer.PopupMenu1->actions().size(), 1);
    EXPECT_EQ(viewer.Close1->text(), QStringLiteral("Close"));
    viewer.Close1->trigger();
    EXPECT_FALSE(viewer.isVisible());
    EXPECT_EQ(viewer.ViewIndex, 1);
}

TEST_F(ImageViewer, NarrowPictureGetsTheSmallestWidth) {
    open(100, 80, 0, 0, 0);
    EXPECT_EQ(viewer.width(), 170);
    EXPECT_EQ(viewer.height(), 80 + 36);
    EXPECT_EQ(viewer.ToolBar1->height(), 36);
    EXPECT_EQ(viewer.Image1->size(), QSize(100, 80));
}

TEST_F(ImageViewer, PictureFitsAndIsCentredOnTheWorkArea) {
    open(301, 201, 0, 0, 0);
    const QRect area = viewer.screen()->availableGeometry();
    const QRect frame = viewer.frameGeometry();
    EXPECT_EQ(viewer.size(), QSize(301, 237));
    EXPECT_EQ(frame.x(), (2 * area.x() + area.width() - frame.width()) / 2);
    EXPECT_EQ(frame.y(), (2 * area.y() + area.height() - frame.height()) / 2);
    EXPECT_EQ(viewer.ScrollBoxForPreview->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.ScrollBoxForPreview->verticalScrollBar()->maximum(), 0);
}

TEST_F(ImageViewer, PictureLargerThanTheScreenScrollsInAWindowAsLargeAsTheWorkArea) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    open(area.width() + 500, area.height() + 300, 0, 0, 0);
    EXPECT_EQ(viewer.frameGeometry(), area);
    EXPECT_GT(viewer.ScrollBoxForPreview->horizontalScrollBar()->maximum(), 0);
    EXPECT_GT(viewer.ScrollBoxForPreview->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(viewer.Image1->size(), QSize(area.width() + 500, area.height() + 300));
}
