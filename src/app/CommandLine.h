#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line.
struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    enum class Grab { None, Default, Window, Screen, Region };

    Action action = Action::Run;
    Grab grab = Grab::None;
    QString error;  // for Action::Error: what was wrong

    // Arguments without the program name.
    static CommandLine parse(const QStringList& arguments);
    static QString usage();
    static QString version();

    // The arguments to hand to a running instance for this request.
    QStringList forwardedArguments() const;
};
