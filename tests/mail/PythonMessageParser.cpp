/*
 * Runs parse_message.py on one file with the system Python and returns its JSON output. On a
 * timeout or nonzero exit it returns an object whose "error" holds the script's standard error.
 */
#include "PythonMessageParser.h"

#include <QJsonDocument>
#include <QProcess>

#include "PythonServer.h"

QJsonObject PythonMessageParser::parse(const QString& file) {
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {PythonServer::scriptPath(QStringLiteral("parse_message.py")), file});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return {{QStringLiteral("error"), QString::fromUtf8(python.readAllStandardError())}};
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}
