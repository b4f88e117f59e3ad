/*
 * Checks that a failed deferred grab is shown to the user. The same words are written to the log
 * only when the shotwire.capture category is enabled.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>

#include "FakeDeferredScreenBackend.h"
#include "RecordingGrabTarget.h"
#include "capture/GrabCommand.h"
#include "common/LogCapture.h"
#include "common/ScriptedPrompts.h"
#include "settings/Settings.h"

namespace {

TEST(CaptureLog, aGrabThatFailsIsLoggedWithTheWordsTheUserIsShown) {
    Settings settings;
    Settings::Values v = settings.values();
    v.captureMode = GrabCommand::WholeScreen;
    settings.commit(v);
    RecordingGrabTarget target;
    auto backend = std::make_unique<FakeDeferredScreenBackend>();
    FakeDeferredScreenBackend* screen = backend.get();
    tScreenGrab grab(std::move(backend));
    GrabCommand command(grab, settings, target);
    const QString failure = QStringLiteral("The screen grab was cancelled; no picture was taken.");

    // With empty rules the test expects no log lines. With the category enabled it expects exactly
    // one line containing the failure.
    for (const QString& rules : {QString(), QStringLiteral("shotwire.capture=true")}) {
        SCOPED_TRACE(rules.toStdString());
        LogCapture log("shotwire.capture", rules);
        ScriptedPrompts prompts;
        prompts.answer(Prompts::Button::Ok);
        // The same command serves both passes, so the first refusal must leave it ready for
        // another grab.
        command.grab();
        // An empty picture with a failure text is the refusal path that prompts with that text.
        screen->answer(QImage(), failure);
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.askedTexts(), QStringList{failure});
        if (rules.isEmpty()) {
            EXPECT_EQ(log.lines(), QStringList());
        } else {
            ASSERT_EQ(log.lines().size(), 1);
            EXPECT_TRUE(log.lines()[0].contains(failure)) << log.text().toStdString();
        }
    }
}

}  // namespace
