/*
 * Checks that the Qt prompts put an arrow over the work's hourglass while each kind of box waits,
 * leave the caller's override-cursor stack as they found it, and copy a box's title and text on
 * Ctrl+C. whileTheBoxWaits starts a 10 ms timer before making the blocking call, so the timer
 * fires inside the box's own modal loop. There it records the top override cursor, runs the
 * optional side work and rejects the dialog so the call returns. overrideDepth counts the override
 * stack without changing it, and everyKindOfBox gives one call for each prompt method, with a
 * temporary folder for the file and folder dialogs.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <vector>

#include "app/QtPrompts.h"
#include "common/TempDir.h"

namespace {

// The cursor on screen while a box waited, as the user would see it: the top override cursor,
// or none (every widget shows its own).
struct SeenWhileWaiting {
    // Stays false when no modal QDialog ever became active; the tests assert on it before they
    // trust overrideShape.
    bool shown = false;
    // nullopt means no override cursor was set while the box was open.
    std::optional<Qt::CursorShape> overrideShape;
};

// Qt keeps override cursors as a stack and shows only the top one; a null top means the stack is
// empty.
std::optional<Qt::CursorShape> overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

// Qt has no depth query, so the stack is popped to empty while each cursor is saved, then pushed
// back. With Wait under Arrow, taken is [Arrow, Wait], Wait is pushed back first and then Arrow,
// and the result is 2.
int overrideDepth() {
    int depth = 0;
    std::vector<QCursor> taken;
    while (const QCursor* cursor = QGuiApplication::overrideCursor()) {
        taken.push_back(*cursor);
        QGuiApplication::restoreOverrideCursor();
        ++depth;
    }
    // Reverse order puts the first cursor taken, the old top, back on top.
    for (auto it = taken.rbegin(); it != taken.rend(); ++it) {
        QGuiApplication::setOverrideCursor(*it);
    }
    return depth;
}

// Runs `ask`; the first modal window it opens is looked at, `meanwhile` runs (the work behind
// the box going on), and the window is closed as Escape would close it.
SeenWhileWaiting whileTheBoxWaits(const std::function<void()>& ask,
                                  const std::function<void()>& meanwhile = {}) {
    SeenWhileWaiting seen;
    // ask() blocks until the box closes, so this timer must be running before the call and its
    // ticks are handled by the box's modal event loop.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Only the first modal dialog is handled; later ticks, including any while the rejected
        // box is still closing, return at once.
        if (box == nullptr || seen.shown) {
            return;
        }
        seen.shown = true;
        // The shape is taken before meanwhile runs, so side work that pops cursors cannot change
        // what was seen.
        seen.overrideShape = overrideShape();
        if (meanwhile) {
            meanwhile();
        }
        // Rejecting ends the dialog's modal loop as Escape would, which lets ask() return.
        box->reject();
    });
    poll.start(10);
    ask();
    return seen;
}

struct Ask {
    const char* name;
    std::function<void(QtPrompts&, const QString& folder)> call;
};

std::vector<Ask> everyKindOfBox() {
    using B = Prompts::Button;
    return {
        {"error box",
         [](QtPrompts& p, const QString&) {
             p.message(
                 {Prompts::Kind::Error, QString(), "Unable to locate data files.", {B::Ok}, B::Ok});
         }},
        {"question",
         [](QtPrompts& p, const QString&) { p.confirm(QStringLiteral("Empty the database?")); }},
        {"question with a check box",
         [](QtPrompts& p, const QString&) {
             // A local that receives the check-box state; its value is not examined.
             bool checked = false;
             p.messageWithCheckBox(
                 {Prompts::Kind::Confirmation, QString(), "Download?", {B::Yes, B::No}, B::Yes},
                 QStringLiteral("&Don't show this message again"), checked);
         }},
        {"input box",
         [](QtPrompts& p, const QString&) {
             p.inputText(QStringLiteral("Rename"), QStringLiteral("Name:"), QStringLiteral("a"));
         }},
        {"folder question",
         [](QtPrompts& p, const QString& folder) {
             p.folder(QStringLiteral("Select a data folder"), folder);
         }},
        {"open file",
         [](QtPrompts& p, const QString& folder) {
             p.openFile({QStringLiteral("Load"), folder + '/', "Shotwire Files|*.sw", QString()});
         }},
        {"open files",
         [](QtPrompts& p, const QString& folder) {
             p.openFiles({QStringLiteral("Attach"), folder + '/', "All Files|*.*", QString()});
         }},
        {"save file",
         [](QtPrompts& p, const QString& folder) {
             p.saveFile({QStringLiteral("Save"), folder + '/', "Shotwire Files|*.sw", "a.sw"});
         }},
    };
}

}  // namespace

// For each box one Wait override is pushed as running work. While the box waits an Arrow must be
// on top; afterwards Wait must be back on top and be the only entry. That shows the box removed
// exactly what it added, and the test then pops its own Wait.
TEST(QtPrompts, NoBoxWaitsUnderTheHourglassAndTheHourglassComesBackAfter) {
    TempDir dir;
    QtPrompts prompts;
    for (const Ask& ask : everyKindOfBox()) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));  // the work's hourglass
        const SeenWhileWaiting seen = whileTheBoxWaits([&] { ask.call(prompts, dir.path()); });
        ASSERT_TRUE(seen.shown) << ask.name;
        EXPECT_EQ(seen.overrideShape, Qt::ArrowCursor) << ask.name;
        EXPECT_EQ(overrideShape(), Qt::WaitCursor) << ask.name << ": the work still runs";
        // Depth 1 rules out both a leftover arrow and a lost hourglass.
        EXPECT_EQ(overrideDepth(), 1) << ask.name;
        QGuiApplication::restoreOverrideCursor();
    }
}

// With no override set, no box may push one, so a text field keeps its own cursor.
TEST(QtPrompts, BoxesLeaveTheCursorsAloneWhenNoWorkRuns) {
    TempDir dir;
    QtPrompts prompts;
    for (const Ask& ask : everyKindOfBox()) {
        const SeenWhileWaiting seen = whileTheBoxWaits([&] { ask.call(prompts, dir.path()); });
        ASSERT_TRUE(seen.shown) << ask.name;
        // A text field keeps its I-beam.
        EXPECT_EQ(seen.overrideShape, std::nullopt) << ask.name;
        // Zero means nothing the box pushed is left behind.
        EXPECT_EQ(overrideDepth(), 0) << ask.name;
    }
}

// meanwhile pops the stack while the box is still open, as the background work ending would.
// Afterwards the stack must be empty, so closing the box may neither bring back the hourglass nor
// leave its own cursor behind.
TEST(QtPrompts, WorkThatEndsWhileABoxWaitsTakesOnlyItsOwnHourglassAway) {
    QtPrompts prompts;
    // The start-up update check runs in the background with its hourglass and ends while a
    // question is open; its cursor must not come back when the question closes.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    const SeenWhileWaiting seen =
        whileTheBoxWaits([&] { prompts.information(QStringLiteral("No new version available")); },
                         [] { QGuiApplication::restoreOverrideCursor(); });
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(overrideDepth(), 0) << "an hourglass is left on screen with no work running";
}

// The clipboard is set to a different text first, so a copy that does nothing fails the
// comparison.
TEST(QtPrompts, CtrlCCopiesTheTitleAndTheTextOfABox) {
    QtPrompts prompts;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied;
    whileTheBoxWaits(
        [&] {
            // The text breaks lines with \r. The expected copy has the title, a \n, then the text
            // with each \r turned into \n.
            prompts.information(QStringLiteral("\"Outbox\" table: repair passed\r\"Sent\" table: "
                                               "repair failed\r"),
                                QStringLiteral("Database Repair Report"));
        },
        [&] {
            QWidget* box = QApplication::activeModalWidget();
            // The box is activated so that the key sequence reaches its copy shortcut.
            box->activateWindow();
            QTest::keySequence(box, QKeySequence::Copy);
            // Read inside meanwhile, while the box is still open and before it is rejected.
            copied = QGuiApplication::clipboard()->text();
        });
    EXPECT_EQ(copied,
              "Database Repair Report\n\"Outbox\" table: repair passed\n\"Sent\" table: repair "
              "failed\n");
}
