/*
 * Tests the About window: its fixed size and centred frameless placement, the rectangle near its
 * lower right corner that closes it on a mouse release, closing on an Esc release, the scrolling
 * credits and their wrap, and that HelpCommands opens a new window for each request. Windows that
 * close themselves are checked through QPointer after posted deferred deletes are delivered, so a
 * closed window shows up as a null pointer.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QSettings>
#include <QTest>

#include "PaperTabs.h"
#include "common/TempDir.h"
#include "update/HelpCommands.h"
#include "update/ScrollingCredits.h"
#include "update/TfrmAbout.h"
#include "update/UrlOpener.h"

namespace {

TEST(AboutWindow, IsABorderlessPictureCentredOnTheScreen) {
    TfrmAbout about;
    EXPECT_EQ(about.size(), QSize(500, 304));
    EXPECT_TRUE(about.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(about.frameGeometry().center(),
              QGuiApplication::primaryScreen()->geometry().center());
    EXPECT_EQ(about.credits()->geometry(), QRect(65, 70, 376, 188));
    EXPECT_EQ(ScrollingCredits::lines().value(0), QStringLiteral("Welcome to Shotwire v.1.0"));
}

TEST(AboutWindow, CloseAreaEdges) {
    struct Case {
        int x, y;
        bool closes;
    };
    // The close area runs from x 419 to 489 and from y 269 to 294, both ends included. Each case
    // sits just inside or just outside one edge, plus two points far from the area.
    for (const Case& c : {Case{418, 280, false}, Case{419, 280, true}, Case{489, 280, true},
                          Case{490, 280, false}, Case{450, 268, false}, Case{450, 269, true},
                          Case{450, 294, true}, Case{450, 295, false}, Case{419, 269, true},
                          Case{489, 294, true}, Case{100, 100, false}, Case{10, 290, false}}) {
        // Each case gets a fresh window, because a release inside the area deletes it.
        QPointer<TfrmAbout> about = new TfrmAbout;
        about->show();
        QTest::mouseRelease(about, Qt::LeftButton, {}, QPoint(c.x, c.y));
        // Delivers the deferred delete, so a closed window's QPointer is null before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(about.isNull(), c.closes) << c.x << "," << c.y;
        // Removes a window that survived. For a closed one the pointer is null and the delete does
        // nothing.
        delete about;
    }
    // Both bounds must hold: x 418 is outside even at the area's top row.
    EXPECT_FALSE(TfrmAbout::isCloseArea(QPoint(418, 269)));
    EXPECT_TRUE(TfrmAbout::isCloseArea(QPoint(419, 269)));
}

TEST(AboutWindow, ClosesWhenEscIsReleasedNotWhenPressed) {
    QPointer<TfrmAbout> about = new TfrmAbout;
    about->show();
    // A press alone must leave the window open and visible.
    QTest::keyPress(about, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(about.isNull());
    EXPECT_TRUE(about->isVisible());
    QTest::keyRelease(about, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(about.isNull());
}

TEST(AboutWindow, CreditsScrollOnceActivatedAndTheWindowGoesWhenDeactivated) {
    QPointer<TfrmAbout> about = new TfrmAbout;
    about->show();
    QApplication::setActiveWindow(about);
    // Activation arrives through the event loop, so QTRY_VERIFY polls until it has taken effect.
    QTRY_VERIFY(about->isActiveWindow());
    ASSERT_TRUE(about->credits()->isRunning());
    const int start = about->credits()->offset();
    // The offset falls as the text moves up. The check waits up to two seconds for the timer to
    // step it.
    QTRY_VERIFY_WITH_TIMEOUT(about->credits()->offset() < start, 2000);

    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    // Losing activation to another window closes and deletes the About window.
    QTRY_VERIFY_WITH_TIMEOUT(about.isNull(), 2000);
}

TEST(AboutWindow, CreditsStepOnePixelAndComeRoundAgain) {
    ScrollingCredits credits;
    credits.resize(376, 188);
    credits.start();
    // start() places the text at the widget height, 188, just below the visible area.
    EXPECT_EQ(credits.offset(), 188);
    credits.step();
    EXPECT_EQ(credits.offset(), 187);
    // travel is the number of steps until the last line has left the top: the height plus every
    // line's height.
    const int travel = 188 + int(ScrollingCredits::lines().size()) * ScrollingCredits::kLineHeight;
    for (int i = 1; i < travel; ++i) {
        credits.step();
    }
    // After travel steps in all, the offset is 188 - travel, and one more step wraps it back to
    // 188.
    EXPECT_EQ(credits.offset(), 188 - travel);
    credits.step();
    EXPECT_EQ(credits.offset(), 188);
    EXPECT_EQ(ScrollingCredits::kStepMs, 50);
}

struct NoUrls : UrlOpener {
    // Swallows every URL, so no desktop handler is started.
    void open(const QUrl&) override {}
};

TEST(AboutWindow, EachAboutClickMakesAWindowOfItsOwn) {
    TempDir folder;
    QSettings ini(folder.file(QStringLiteral("shotwire.ini")), QSettings::IniFormat);
    PaperTabs tabs;
    QLabel pane;
    QProgressBar bar;
    NoUrls urls;
    QWidget owner;
    UpdateConfig config;
    HelpCommands help(config, ini, tabs, {&pane, &bar}, &owner, &urls);
    help.showAbout();
    help.showAbout();
    // Both windows are children of the owner passed to HelpCommands, so they are found there.
    const auto windows = owner.findChildren<TfrmAbout*>();
    ASSERT_EQ(windows.size(), 2);
    EXPECT_NE(windows[0], windows[1]);
    QPointer<TfrmAbout> second = windows.back();
    QTest::keyRelease(second, Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    // Removes whatever About windows remain before the owner goes.
    qDeleteAll(owner.findChildren<TfrmAbout*>());
}

}  // namespace
