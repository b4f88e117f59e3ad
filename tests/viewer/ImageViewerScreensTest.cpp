#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include "viewer/TImageViewForm.h"

// Run with two screens by the viewer_two_screens test (an offscreen platform configured with
// a left 800x600 and a right 1024x768 screen); the plain run of one screen skips it.
namespace {

bool TwoScreensDemanded() {
    return qEnvironmentVariableIsSet("SHOTWIRE_TWO_SCREENS");
}

}  // namespace

TEST(ImageViewerScreens, OpensCentredOnTheScreenOfItsOwner) {
    const QList<QScreen*> screens = QGuiApplication::screens();
    if (screens.size() < 2) {
        ASSERT_FALSE(TwoScreensDemanded()) << "the platform gave one screen";
        GTEST_SKIP() << "one screen only";
    }
    const QRect right = screens[1]->geometry();
    ASSERT_EQ(right, QRect(800, 0, 1024, 768));

    QWidget owner;
    owner.setGeometry(right.x() + 100, right.y() + 100, 400, 300);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    ASSERT_EQ(owner.screen(), screens[1]);

    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    for (const QPoint first : {QPoint(0, 0), QPoint(right.x() + 500, 200)}) {
        TImageViewForm viewer(&owner);
        // A viewer still on the left screen, and one already on the right one.
        viewer.move(first);
        viewer.setPicture(picture);
        viewer.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&viewer));
        const QRect frame = viewer.frameGeometry();
        EXPECT_TRUE(right.contains(frame)) << "viewer at " << frame.x() << "," << frame.y();
        // Centred on the right screen's work area: the same room on either side.
        const QRect area = screens[1]->availableGeometry();
        EXPECT_LE(std::abs((frame.left() - area.left()) - (area.right() - frame.right())), 1);
        EXPECT_LE(std::abs((frame.top() - area.top()) - (area.bottom() - frame.bottom())), 1);
    }
}
