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
    bool shown = false;
    std::optional<Qt::CursorShape> overrideShape;
};

std::optional<Qt::CursorShape> overrideShape() {
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? std::optional<Qt::CursorShape>(cursor->shape()) : std::nullopt;
}

// Runs `ask`; the first modal window it opens is looked at, `meanwhile` runs (the work behind
// the box going on), and the window is closed as Escape would close it.
SeenWhileWaiting whileTheBoxWaits(const std::function<void()>& ask,
                                  const std::function<void()>& meanwhile = {}) {
    SeenWhileWaiting seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (box == nullptr || seen.shown) {
            return;
        }
        seen.shown = true;
        seen.overrideShape = overrideShape();
        if (meanwhile) {
            meanwhile();
        }
        box->reject();
    });
    poll.start(10);
    ask();
    return seen;
}

}  // namespace

TEST(QtPrompts, CtrlCCopiesTheTitleAndTheTextOfABox) {
    QtPrompts prompts;
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QString copied;
    whileTheBoxWaits(
        [&] {
            prompts.information(QStringLiteral("\"Outbox\" table: repair passed\r\"Sent\" table: "
                                               "repair failed\r"),
                                QStringLiteral("Database Repair Report"));
        },
        [&] {
            QWidget* box = QApplication::activeModalWidget();
            box->activateWindow();
            QTest::keySequence(box, QKeySequence::Copy);
            copied = QGuiApplication::clipboard()->text();
        });
    EXPECT_EQ(copied,
              "Database Repair Report\n\"Outbox\" table: repair passed\n\"Sent\" table: repair "
              "failed\n");
}
