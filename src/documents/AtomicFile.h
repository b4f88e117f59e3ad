#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

// Replaces a file in one step: the bytes go to a new file beside the target, reach the disk,
// and only then take the target's name. A crash or a full disk leaves the old file as it was.
class AtomicFile {
  public:
    // Writes the bytes to the device; returns the number written or -1. Tests replace it
    // to fail half-way.
    using WriteStep = std::function<qint64(QIODevice&, const QByteArray&)>;

    // Throws ShotwireError naming the path when any step fails.
    static void Write(const QString& path, const QByteArray& bytes,
                      const WriteStep& write = WriteStep());
};
