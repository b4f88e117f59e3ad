#pragma once

#include <QString>
#include <functional>

// Unique, empty files for the program's own use, named "sw" + hexadecimal digits + the wanted
// extension.
class TempFileName {
  public:
    // Gives the unique part of a name; tests pin it to force collisions.
    using UniquePart = std::function<QString()>;

    // How many taken names are skipped before giving up.
    static constexpr int kMaxAttempts = 100;

    // Creates the file and returns its full path. The extension may come with or without its
    // dot; an empty folder means the program's temporary folder. Throws ShotwireError when no
    // file can be made there.
    static QString MakeTempFileName(const QString& extension, const QString& folder = QString(),
                                    const UniquePart& uniquePart = UniquePart());
};
