/*
 * Tests a dashed frame widget laid over a picture widget. The fixture shows a 400 by 300 picture
 * and creates the frame as its child. Each test then sets the frame's rectangle and checks one
 * thing: its size floor, its timer-driven dash crawl and painted pixels, its input mask, resizing
 * by mouse drags, or the double-click signal. FrameResizeTest reuses the same fixture for a table
 * of drag cases.
 */
#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTest>

#include "annotate/FlashingRectangle.h"

namespace {

class FlashingRectangleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        picture.resize(400, 300);
        picture.show();
        // Waiting for exposure lets the later grab and simulated mouse events act on a widget that
        // is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
    }

    QWidget picture;
    // Declared after picture so it is destroyed first; in the other order the picture's destructor
    // would delete its child, which is a member object.
    FlashingRectangle frame{&picture};
};

TEST_F(FlashingRectangleTest, IsNeverSmallerThanFourByFour) {
    EXPECT_FALSE(frame.isShowing());
    frame.setRect(QRect(100, 50, 200, 200));
    EXPECT_TRUE(frame.isShowing()) << "setting the rectangle shows the frame";
    EXPECT_EQ(frame.spannedRect(), QRect(100, 50, 200, 200));
    frame.setRect(QRect(20, 30, 1, 0));
    // A 1 by 0 request grows to the 4 by 4 floor and keeps its top-left corner at (20, 30).
    EXPECT_EQ(frame.spannedRect(), QRect(20, 30, 4, 4));
    frame.hide();
    // A hidden frame is shown again by the next setRect.
    frame.setRect(QRect(10, 10, 50, 50));
    EXPECT_TRUE(frame.isShowing());
}

TEST_F(FlashingRectangleTest, DashesCrawlTwoPixelsEveryThirtyMilliseconds) {
    // The animation timer is found as the frame's first QTimer child.
    QTimer* timer = frame.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->isActive()) << "a frame not yet shown does not animate";
    frame.setRect(QRect(10, 10, 100, 80));
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 30);
    std::vector<int> phases;
    for (int i = 0; i < 6; ++i) {
        phases.push_back(frame.phase());
        frame.crawl();
    }
    // The phase rises by 2 per crawl and wraps from 8 back to 0, so it counts modulo 10.
    EXPECT_EQ(phases, (std::vector<int>{0, 2, 4, 6, 8, 0}));
    const QImage shot = frame.grab().toImage();
    int red = 0;
    int white = 0;
    for (int x = 0; x < shot.width(); ++x) {
        // Rows 0 and 1 of the grab hold the top edge of the border, where the red and white dashes
        // alternate.
        for (int y : {0, 1}) {
            const QColor c = shot.pixelColor(x, y);
            red += c == QColor(Qt::red);
            white += c == QColor(Qt::white);
        }
    }
    EXPECT_GT(red, 60);
    EXPECT_GT(white, 60);
    EXPECT_LT(std::abs(red - white), 20) << "dashes of equal length";
    frame.hide();
    EXPECT_FALSE(timer->isActive()) << "a hidden frame does not animate";
    const int hiddenPhase = frame.phase();
    // Three timer intervals would have moved the phase if the timer had kept firing.
    QTest::qWait(3 * 30);
    EXPECT_EQ(frame.phase(), hiddenPhase) << "a hidden frame does not animate";
}

TEST_F(FlashingRectangleTest, AShownFrameCrawlsByItself) {
    frame.setRect(QRect(10, 10, 100, 80));
    const int start = frame.phase();
    // There is no crawl call here, so only the timer can change the phase within the one-second
    // limit.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame.phase() != start; }, 1000));
}

TEST_F(FlashingRectangleTest, InsideTheFrameThePictureKeepsTheMouse) {
    frame.setRect(QRect(100, 50, 200, 200));
    // The mask is in the frame's coordinates and covers only its border band. The inner point
    // (100, 100) lies outside it, so the picture below gets the mouse there. The left edge (0,
    // 100) and the bottom-right corner (199, 199) belong to the frame.
    EXPECT_FALSE(frame.mask().contains(QPoint(100, 100)));
    EXPECT_TRUE(frame.mask().contains(QPoint(0, 100)));
    EXPECT_TRUE(frame.mask().contains(QPoint(199, 199)));
}

// Dragging an edge or corner by (dx, dy).
struct ResizeCase {
    const char* name;
    QPoint grab;  // in the frame, which starts at (100, 50) sized 200 by 200
    QPoint by;
    QRect result;
};
// (QTest takes a press at (0, 0) for one at the centre, hence no grab there.)

class FrameResizeTest : public FlashingRectangleTest,
                        public ::testing::WithParamInterface<ResizeCase> {};

TEST_P(FrameResizeTest, EdgesAndCornersResize) {
    const ResizeCase& k = GetParam();
    frame.setRect(QRect(100, 50, 200, 200));
    QSignalSpy changed(&frame, &FlashingRectangle::rectChanged);
    QTest::mousePress(&frame, Qt::LeftButton, {}, k.grab);
    QTest::mouseMove(&frame, k.grab + k.by);
    QTest::mouseRelease(&frame, Qt::LeftButton, {}, k.grab + k.by);
    // One press, move and release must give exactly one rectChanged, and it must carry the
    // rectangle the frame now spans.
    EXPECT_EQ(frame.spannedRect(), k.result);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toRect(), k.result);
}

// The edge opposite the dragged one stays put. TopLeftCorner by (-10, 10) moves left to 90 and top
// to 60, while right 300 and bottom 250 stay, giving 210 by 190. A drag past the opposite edge
// stops at the 4-pixel floor, so LeftEdgePastTheRight ends at (296, 50, 4, 200) against the right
// edge at 300.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrameResizeTest,
    ::testing::Values(
        ResizeCase{"RightEdge", {199, 100}, {20, 7}, QRect(100, 50, 220, 200)},
        ResizeCase{"TopEdge", {100, 1}, {5, -30}, QRect(100, 20, 200, 230)},
        ResizeCase{"TopLeftCorner", {1, 1}, {-10, 10}, QRect(90, 60, 210, 190)},
        ResizeCase{"BottomRightCorner", {198, 198}, {-50, -60}, QRect(100, 50, 150, 140)},
        ResizeCase{"LeftEdgePastTheRight", {1, 100}, {400, 0}, QRect(296, 50, 4, 200)},
        ResizeCase{"BottomEdgePastTheTop", {100, 199}, {0, -500}, QRect(100, 50, 200, 4)}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlashingRectangleTest, DoubleClickOnTheFrameIsReportedInPictureCoordinates) {
    frame.setRect(QRect(100, 50, 200, 200));
    QSignalSpy clicked(&frame, &FlashingRectangle::doubleClicked);
    QTest::mouseDClick(&frame, Qt::LeftButton, {}, QPoint(1, 20));
    QTest::mouseRelease(&frame, Qt::LeftButton, {}, QPoint(1, 20));
    ASSERT_EQ(clicked.count(), 1);
    // The click at frame point (1, 20) is shifted by the frame's top-left (100, 50), giving (101,
    // 70).
    EXPECT_EQ(clicked[0][0].toPoint(), QPoint(101, 70));
}

}  // namespace
