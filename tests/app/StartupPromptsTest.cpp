/*
 * Tests StartupPrompts, which takes the place of Prompts::instance while it lives or until
 * release. Notices are held and shown later from the event loop; questions are asked at once after
 * the splash is hidden. holdNotices(false) lets notices through immediately, again out of the
 * splash's way. The ScriptedPrompts underneath records what actually reaches the user.
 */
#include <gtest/gtest.h>
#include <QTest>
#include <QWidget>

#include "app/StartupPrompts.h"
#include "common/ScriptedPrompts.h"

TEST(StartupPrompts, NoticesWaitForTheEventLoopAndQuestionsClearTheSplash) {
    ScriptedPrompts scripted;
    QWidget splash;
    splash.show();
    {
        // This block ends before the held notice is expected, so the notice must outlive release
        // and the object itself.
        StartupPrompts startup(&splash);
        EXPECT_EQ(&Prompts::instance(), &startup);
        Prompts::instance().warning(QStringLiteral("Settings are read-only."));
        EXPECT_TRUE(scripted.asked().empty()) << "a notice must not wait during the start";
        EXPECT_TRUE(splash.isVisible());

        scripted.answer(Prompts::Button::Yes);
        EXPECT_TRUE(Prompts::instance().confirm(QStringLiteral("Reopen?")));
        EXPECT_FALSE(splash.isVisible()) << "a question must not hide behind the splash";
        ASSERT_EQ(scripted.askedTexts(), QStringList{"Reopen?"});

        startup.release();
        // After release the instance is the scripted prompts again, but the held warning has not
        // been shown synchronously.
        EXPECT_EQ(&Prompts::instance(), &scripted);
        EXPECT_EQ(scripted.askedTexts(), QStringList{"Reopen?"}) << "shown from the loop only";
    }
    scripted.answer(Prompts::Button::Ok);
    // qWaitFor runs the event loop for up to a second until the held warning arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.asked().size() == 2; }, 1000));
    EXPECT_EQ(scripted.asked().back().text, "Settings are read-only.");
    EXPECT_EQ(scripted.asked().back().message.kind, Prompts::Kind::Warning);
}

TEST(StartupPrompts, ANoticeTheStartWaitsForIsShownAtOnceOutOfTheSplashsWay) {
    ScriptedPrompts scripted;
    QWidget splash;
    splash.show();
    StartupPrompts startup(&splash);
    // holdNotices(false) stands for a start step that needs the notice shown before it can go on.
    startup.holdNotices(false);
    scripted.answer(Prompts::Button::Ok);
    Prompts::instance().error(QStringLiteral("Unable to open some data files."));
    EXPECT_EQ(scripted.askedTexts(), QStringList{"Unable to open some data files."});
    EXPECT_FALSE(splash.isVisible()) << "a box behind the splash could never be closed";
    EXPECT_EQ(startup.heldCount(), 0);

    startup.holdNotices(true);
    Prompts::instance().warning(QStringLiteral("Settings are read-only."));
    // Once holding is back on, the warning waits and nothing new reaches the user.
    EXPECT_EQ(startup.heldCount(), 1) << "held again once that step is done";
    EXPECT_EQ(scripted.asked().size(), 1u);
    startup.release();
    scripted.answer(Prompts::Button::Ok);
    ASSERT_TRUE(QTest::qWaitFor([&] { return scripted.asked().size() == 2; }, 1000));
}
