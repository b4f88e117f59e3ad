#pragma once

#include <QString>

// The user manual: "Shotwire.html", looked for in the current folder and then beside the
// program (where the build and the installation put it).
class HelpFile {
  public:
    static QString fileName() { return QStringLiteral("Shotwire.html"); }
    // The manual's path, or an empty string when neither folder has it.
    static QString locate(const QString& currentFolder, const QString& programFolder);
};
