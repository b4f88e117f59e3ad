#include <gtest/gtest.h>
#include <QApplication>

#include "common/ScriptedPrompts.h"

// Widgets and painting need an application object; the offscreen platform needs no display.
int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("QuillmarkTest"));
    QApplication::setApplicationName(QStringLiteral("ShotwireTest"));
    ScriptedPrompts unanswered;  // a question nobody scripted fails the test that asked it
    Prompts::install(&unanswered);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
