/*
 * Starts the program. Help, version or a bad command line is answered before any Qt application
 * exists. When a running copy accepts the request, the program ends there. Otherwise it builds the
 * QApplication, installs the dialog prompts and runs ShotwireApp until its event loop ends.
 * Without a usable temporary folder it only reports the error and exits with 1.
 */
#include <QApplication>
#include <cstdio>

#include "accessibility/AccessibleGrids.h"
#include "app/CommandLine.h"
#include "app/QtPrompts.h"
#include "app/ShotwireApp.h"
#include "app/SingleInstance.h"
#include "app/UnixSignalWatcher.h"
#include "util/TempFolder.h"

namespace {

void print(FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char** argv) {
    // Before anything can wait: a SIGTERM during start-up ends the program once it can act.
    UnixSignalWatcher::installHandlers();
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const CommandLine commandLine = CommandLine::parse(arguments);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            print(stdout, CommandLine::usage());
            return 0;
        case CommandLine::Action::Version:
            print(stdout, CommandLine::version());
            return 0;
        case CommandLine::Action::Error:
            print(stderr, QStringLiteral("shotwire: %1\n\n").arg(commandLine.error));
            print(stderr, CommandLine::usage());
            // Status 2 marks a usage error, kept apart from 1 for a failed start.
            return 2;
        case CommandLine::Action::Run:
            break;
    }

    QString tempError;
    const bool tempReady = TempFolder::prepare(QString(), &tempError);
    if (tempReady) {
        // A running copy takes the request before this one pays for a display connection.
        SingleInstance probe(SingleInstance::defaultSocketPath());
        QStringList forwarded = commandLine.forwardedArguments();
        // With nothing to forward, the running copy is still asked to show itself.
        if (forwarded.isEmpty()) {
            forwarded << QStringLiteral("--show");
        }
        if (probe.forwardToRunning(forwarded)) {
            return 0;
        }
    }

    // Reached when the temporary folder failed, so no copy was probed, or when no running copy
    // took the request.
    QApplication app(argc, argv);
    AccessibleGrids::install();
    QApplication::setOrganizationName(QStringLiteral("Quillmark"));
    QApplication::setApplicationName(QStringLiteral("Shotwire"));
    QApplication::setApplicationVersion(QStringLiteral("1.0"));
    // Ties the windows to the installed desktop entry (its name and icon in docks and
    // the Wayland app id).
    QGuiApplication::setDesktopFileName(QStringLiteral("com.quillmark.Shotwire"));
    QtPrompts prompts;
    Prompts::install(&prompts);
    if (!tempReady) {
        print(stderr, QStringLiteral("shotwire: %1\n").arg(tempError));
        // While the error box waits for the user, a SIGTERM or SIGINT becomes
        // QCoreApplication::exit(1) instead of killing the process.
        UnixSignalWatcher watcher;
        QObject::connect(&watcher, &UnixSignalWatcher::terminationRequested, &app,
                         [] { QCoreApplication::exit(1); });
        Prompts::instance().error(tempError);
        return 1;
    }

    ShotwireApp shotwire(commandLine);
    if (!shotwire.start()) {
        return 1;
    }
    // When start-up has already decided to end, the event loop is skipped, but finish() still runs
    // and the status is 0.
    const int status = shotwire.ending() ? 0 : app.exec();
    shotwire.finish();
    return status;
}
