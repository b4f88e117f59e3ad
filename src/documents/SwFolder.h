#pragma once

#include <QString>
#include <functional>

// The folder saved documents go to by default, always ending with a separator.
class SwFolder {
  public:
    using IsWritable = std::function<bool(const QString& folder)>;

    // The setting's folder when it names an existing folder, else the program's own folder.
    // An installed program cannot write its own folder, so then the user's pictures folder
    // plus "Shotwire" is used instead, made when missing; otherwise saving at shutdown would
    // fail.
    static QString Resolve(const QString& setting, const QString& programFolder,
                           const QString& picturesFolder,
                           const IsWritable& isWritable = IsWritable());
    // Resolve with the running program's folder and the user's pictures folder.
    static QString Resolve(const QString& setting);
    static bool FolderIsWritable(const QString& folder);
};
