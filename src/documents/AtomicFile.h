#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>
#include <vector>

class QIODevice;

// Replaces a file in one step: the bytes go to a new file beside the target and only then take
// the target's name, so a crash never leaves half a file under the name. Files the user keeps
// are also on the disk before the rename; scratch files (working documents in the private
// temporary folder, which the program deletes at exit) skip that wait. A synced write waits
// for the disk twice, no more: the new file's bytes, then the folder's entry after the rename.
class AtomicFile {
  public:
    enum class Durability { Synced, Scratch };

    // Writes the bytes to the device; returns the number written or -1. Tests replace it
    // to fail half-way.
    using WriteStep = std::function<qint64(QIODevice&, const QByteArray&)>;
    // Flushes a file or folder descriptor to the disk; returns 0 or -1 with errno set.
    using SyncStep = std::function<int(int)>;

    // A synced write. Throws ShotwireError naming the path when any step fails.
    static void Write(const QString& path, const QByteArray& bytes,
                      const WriteStep& write = WriteStep());
    // The pieces one after another, each written where it lies.
    static void Write(const QString& path, const std::vector<QByteArrayView>& pieces,
                      Durability durability, const WriteStep& write = WriteStep());

    // Replaces fsync for every later write (an empty step restores it); tests watch which
    // writes wait for the disk.
    static void setSyncStep(SyncStep step);
};
