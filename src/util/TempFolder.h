#pragma once

#include <QString>

// The program's private per-user working folder under the system temporary location.
// The shared /tmp would let another user plant a predictable name such as screen01.sw, so
// everything the program writes there lives in a folder only this user can enter.
class TempFolder {
  public:
    // Creates (or checks) <base>/shotwire-<uid> with mode 0700 and makes it the folder
    // TempFolderPath() returns. An empty base means the system temporary location.
    // Returns false with a message naming the folder when it is a symlink, belongs to
    // another user or cannot be made.
    static bool prepare(const QString& base, QString* error);

    // The prepared folder, ending with '/'; prepares it on first use when nobody did.
    static QString TempFolderPath();

  private:
    static QString s_path;
};
