/*
 * Replays sequences of mouse steps and keys into a RegionSelection built for a picture size and a
 * view size. Each test then checks the outcome and the rectangle in picture pixels. When the view
 * is smaller than the picture it stands for a scaled screen: a 640 x 400 view over a 1280 x 800
 * picture is scale 2. Further tests cover where the keyboard rectangle stops, the size text, the
 * view rectangle and cropping.
 */
#include <gtest/gtest.h>
#include <QImage>
#include <vector>

#include "capture/RegionSelection.h"

namespace {

using Outcome = RegionSelection::Outcome;

// One thing the user does: a mouse step at a point, or a key.
struct Step {
    // Mouse steps use only `at`; key steps use only key and modifiers.
    enum Kind { Press, Drag, Release, Key } kind;
    QPointF at;
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

// Brace initialisation leaves key and modifiers at their defaults for mouse steps.
Step press(double x, double y) {
    return {Step::Press, QPointF(x, y)};
}
Step drag(double x, double y) {
    return {Step::Drag, QPointF(x, y)};
}
Step release(double x, double y) {
    return {Step::Release, QPointF(x, y)};
}
Step key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    return {Step::Key, QPointF(), k, modifiers};
}

// picture is the size in pixels and view the size in view coordinates. rect is the expected result
// in picture pixels.
struct Case {
    const char* name;
    QSize picture;
    QSizeF view;
    std::vector<Step> steps;
    Outcome outcome;
    QRect rect;
};

// Feeds one step to the matching RegionSelection method and ignores what it returns, so only the
// final state is checked.
void play(RegionSelection& selection, const Step& step) {
    switch (step.kind) {
        case Step::Press:
            selection.press(step.at);
            break;
        case Step::Drag:
            selection.drag(step.at);
            break;
        case Step::Release:
            selection.release(step.at);
            break;
        case Step::Key:
            selection.key(step.key, step.modifiers);
            break;
    }
}

const QSize kScreen(1280, 800);

}  // namespace

TEST(RegionSelection, ChoosesTheDraggedRectangleInPicturePixels) {
    // All four drag directions must give this same rectangle, from (100, 50) to (740, 530),
    // whichever corner the press is at.
    const QRect dragged(100, 50, 640, 480);
    const std::vector<Case> cases = {
        {"down and right",
         kScreen,
         kScreen,
         {press(100, 50), drag(300, 200), release(740, 530)},
         Outcome::Confirmed,
         dragged},
        {"up and left",
         kScreen,
         kScreen,
         {press(740, 530), drag(500, 400), release(100, 50)},
         Outcome::Confirmed,
         dragged},
        {"down and left",
         kScreen,
         kScreen,
         {press(740, 50), release(100, 530)},
         Outcome::Confirmed,
         dragged},
        {"up and right",
         kScreen,
         kScreen,
         {press(100, 530), release(740, 50)},
         Outcome::Confirmed,
         dragged},
        {"a click chooses nothing and waits",
         kScreen,
         kScreen,
         {press(200, 200), drag(200, 200), release(200, 200)},
         Outcome::Open,
         QRect()},
        {"a line of no height chooses nothing",
         kScreen,
         kScreen,
         {press(200, 200), release(500, 200)},
         Outcome::Open,
         QRect()},
        {"a drag after a click still counts",
         kScreen,
         kScreen,
         {press(5, 5), release(5, 5), press(100, 50), release(740, 530)},
         Outcome::Confirmed,
         dragged},
        {"past the bottom right edge stops at it",
         kScreen,
         kScreen,
         {press(1200, 700), drag(1500, 950), release(1400, 900)},
         Outcome::Confirmed,
         QRect(1200, 700, 80, 100)},
        {"past the top left edge stops at it",
         kScreen,
         kScreen,
         {press(50, 60), release(-30, -40)},
         Outcome::Confirmed,
         QRect(0, 0, 50, 60)},
        {"Esc while dragging",
         kScreen,
         kScreen,
         {press(100, 50), drag(300, 200), key(Qt::Key_Escape), release(740, 530)},
         Outcome::Cancelled,
         QRect(100, 50, 200, 150)},
        {"Esc at once", kScreen, kScreen, {key(Qt::Key_Escape)}, Outcome::Cancelled, QRect()},
        {"Enter while dragging takes the rectangle so far",
         kScreen,
         kScreen,
         {press(100, 50), drag(300, 200), key(Qt::Key_Return), drag(700, 700), release(740, 530)},
         Outcome::Confirmed,
         QRect(100, 50, 200, 150)},
        {"Enter with nothing chosen waits",
         kScreen,
         kScreen,
         {key(Qt::Key_Enter)},
         Outcome::Open,
         QRect()},
        {"nothing changes once confirmed",
         kScreen,
         kScreen,
         {press(100, 50), release(740, 530), key(Qt::Key_Escape), press(0, 0), release(9, 9)},
         Outcome::Confirmed,
         dragged},
        {"scale 2: every device pixel",
         kScreen,
         QSizeF(640, 400),
         {press(50.5, 25), drag(100, 100), release(370.5, 265)},
         Outcome::Confirmed,
         QRect(101, 50, 640, 480)},
        {"scale 2: the far edge is the picture's",
         kScreen,
         QSizeF(640, 400),
         {press(320, 200), release(640, 400)},
         Outcome::Confirmed,
         QRect(640, 400, 640, 400)},
        {"keys: a rectangle in the middle, moved, sized, taken",
         kScreen,
         kScreen,
         {key(Qt::Key_Right), key(Qt::Key_Right, Qt::ControlModifier), key(Qt::Key_Up),
          key(Qt::Key_Down, Qt::ShiftModifier), key(Qt::Key_Left, Qt::ShiftModifier),
          key(Qt::Key_Enter)},
         Outcome::Confirmed,
         QRect(490, 299, 319, 201)},
    };
    // A fresh selection per case, so no state leaks from one case into the next.
    for (const Case& c : cases) {
        RegionSelection selection(c.picture, c.view);
        for (const Step& step : c.steps) {
            play(selection, step);
        }
        // Streaming the case name labels a failure with the case that caused it.
        EXPECT_EQ(selection.outcome(), c.outcome) << c.name;
        EXPECT_EQ(selection.rect(), c.rect) << c.name;
    }
}

// The first arrow key only makes the centred rectangle: 100 x 80 gives 25 x 20 at ((100 - 25) / 2,
// (80 - 20) / 2) = (37, 30). Control moves it 10 pixels at a time, so ten steps stop at 100 - 25 =
// 75 and 80 - 20 = 60.
TEST(RegionSelection, KeyboardRectangleStopsAtThePictureEdge) {
    RegionSelection selection(QSize(100, 80), QSizeF(100, 80));
    selection.key(Qt::Key_Down, Qt::NoModifier);  // 25 x 20 in the middle
    ASSERT_EQ(selection.rect(), QRect(37, 30, 25, 20));
    for (int i = 0; i < 10; ++i) {
        selection.key(Qt::Key_Right, Qt::ControlModifier);
        selection.key(Qt::Key_Down, Qt::ControlModifier);
    }
    EXPECT_EQ(selection.rect(), QRect(75, 60, 25, 20));
    for (int i = 0; i < 10; ++i) {
        selection.key(Qt::Key_Right, Qt::ShiftModifier | Qt::ControlModifier);
        selection.key(Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier);
    }
    // Wider stops at the edge; shorter stops at one pixel.
    EXPECT_EQ(selection.rect(), QRect(75, 60, 25, 1));
}

// Pixels encode their position as in the overlay test. At scale 2, the press at (150, 100) and the
// drag to (470, 340) become (300, 200) and (940, 680) in picture pixels. The size text reads 640 x
// 480 before release, while viewRect stays in view units.
TEST(RegionSelection, ShowsTheSizeAndCropsThosePixels) {
    QImage picture(kScreen, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)));
        }
    }
    RegionSelection selection(kScreen, QSizeF(640, 400));
    selection.press(QPointF(150, 100));
    selection.drag(QPointF(470, 340));
    EXPECT_EQ(selection.sizeText(), QStringLiteral("640 x 480"));
    EXPECT_EQ(selection.viewRect(), QRectF(150, 100, 320, 240));
    ASSERT_EQ(selection.release(QPointF(470, 340)), Outcome::Confirmed);

    const QImage region = selection.crop(picture);
    ASSERT_EQ(region.size(), QSize(640, 480));
    for (const QPoint at :
         {QPoint(0, 0), QPoint(639, 0), QPoint(0, 479), QPoint(639, 479), QPoint(321, 77)}) {
        // The crop's origin is picture pixel (300, 200), so each checked pixel must be that offset
        // from its place in the region.
        const int x = 300 + at.x();
        const int y = 200 + at.y();
        EXPECT_EQ(region.pixel(at), qRgb(x & 0xFF, y & 0xFF, (x >> 8) * 16 + (y >> 8)))
            << at.x() << "," << at.y();
    }
}

// With nothing chosen, crop gives a null image rather than the whole picture.
TEST(RegionSelection, NothingChosenCropsNothing) {
    RegionSelection selection(kScreen, kScreen);
    EXPECT_TRUE(selection.crop(QImage(kScreen, QImage::Format_RGB32)).isNull());
}
