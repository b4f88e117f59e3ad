#pragma once

#include <QObject>
#include <QStringList>

class QThreadPool;

// The archiver: packs files into a deflate zip, and makes a self-extracting file from a stub
// and a zip. Archives are written under a temporary name beside the target and renamed over
// it at the end, so a failure never leaves half an archive under the target's name. Runs on
// any thread; its signal is then emitted on that thread.
class ZipArchive : public QObject {
    Q_OBJECT
  public:
    // The files are compressed on this pool (not owned) while the archive is written in order.
    explicit ZipArchive(QThreadPool& pool, QObject* parent = nullptr);

    // Packs the files into a new archive at zipPath, each entry named after its file (no
    // folder). Throws ShotwireError.
    void pack(const QString& zipPath, const QStringList& files);

    // target := the stub followed by the zip's entries at offsets from the start of target.
    // False when the stub cannot be read, leaving no target behind; throws ShotwireError on
    // other failures.
    static bool makeSelfExtracting(const QString& stubPath, const QString& zipPath,
                                   const QString& target);

  signals:
    // Percentages of the file being packed and of the whole archive (0 to 100).
    void ZIPProgress(int byFile, int byArchive);

  private:
    QThreadPool& m_pool;
};
