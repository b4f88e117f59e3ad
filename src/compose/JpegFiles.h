#pragma once

#include <QImage>
#include <QList>
#include <QStringList>

class QThreadPool;

// Writes pictures as JPEG files, encoding them side by side on a pool.
class JpegFiles {
  public:
    // Writes pictures[i] as folder/names[i] at the quality; returns the paths in order.
    // The pictures are only read. Throws ShotwireError; files already written stay for the
    // caller to remove with its folder.
    static QStringList write(const QList<QImage>& pictures, const QStringList& names,
                             const QString& folder, int quality, QThreadPool& pool);
};
