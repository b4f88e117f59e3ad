#pragma once

#include <QJsonObject>
#include <QString>

// Python's email package (default policy) reads a message file; a parser no one here wrote.
class PythonMessageParser {
  public:
    // What parse_message.py found, or an object with "error" when it failed.
    static QJsonObject parse(const QString& file);
};
