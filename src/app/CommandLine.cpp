/*
 * Turns the argument list into a CommandLine and back again. parse settles help and version first,
 * then reads every remaining argument as one of the grab forms. forwardedArguments emits the exact
 * spelling parse accepts, so a running instance that parses the forwarded list gets the same Grab.
 */
#include "app/CommandLine.h"

namespace {

// Only exact matches count: "--help=x" or "-hv" match neither name.
bool isOneOf(const QStringList& arguments, const char* longName, const char* shortName) {
    return arguments.contains(QLatin1String(longName)) ||
           arguments.contains(QLatin1String(shortName));
}

}  // namespace

CommandLine CommandLine::parse(const QStringList& arguments) {
    CommandLine result;
    // Asking for help wins wherever it stands, as in other programs; so does the version.
    if (isOneOf(arguments, "--help", "-h")) {
        result.action = Action::Help;
        return result;
    }
    if (isOneOf(arguments, "--version", "-v")) {
        result.action = Action::Version;
        return result;
    }
    // Each argument overwrites grab, so the last one wins: "--grab=screen --grab" gives Default.
    // The first unknown argument ends the parse with Action::Error, naming that argument. An empty
    // list gives Run with Grab::None.
    for (const QString& arg : arguments) {
        if (arg == QLatin1String("--grab")) {
            result.grab = Grab::Default;
        } else if (arg == QLatin1String("--grab=window")) {
            result.grab = Grab::Window;
        } else if (arg == QLatin1String("--grab=screen")) {
            result.grab = Grab::Screen;
        } else if (arg == QLatin1String("--grab=region")) {
            result.grab = Grab::Region;
        } else {
            result.action = Action::Error;
            result.error = QStringLiteral("unknown option: %1").arg(arg);
            return result;
        }
    }
    return result;
}

QString CommandLine::usage() {
    return QStringLiteral(
        "Usage: shotwire [option]\n"
        "\n"
        "Starts Shotwire in the notification area, or hands the request to the copy that is\n"
        "already running.\n"
        "\n"
        "Options:\n"
        "  --grab          grab as the \"Capture mode\" setting says (bind this to a desktop\n"
        "                  shortcut where the global hot key is not available)\n"
        "  --grab=screen   grab the whole screen\n"
        "  --grab=window   grab the window that has the focus\n"
        "  --grab=region   freeze the screen and grab the rectangle dragged on it\n"
        "  -h, --help      show this text\n"
        "  -v, --version   show the version\n");
}

QString CommandLine::version() {
    return QStringLiteral("Shotwire 1.0\n");
}

QStringList CommandLine::forwardedArguments() const {
    switch (grab) {
        case Grab::Default:
            return {QStringLiteral("--grab")};
        case Grab::Window:
            return {QStringLiteral("--grab=window")};
        case Grab::Screen:
            return {QStringLiteral("--grab=screen")};
        case Grab::Region:
            return {QStringLiteral("--grab=region")};
        // None forwards nothing, so the result is an empty list.
        case Grab::None:
            break;
    }
    return {};
}
