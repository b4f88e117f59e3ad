#pragma once

#include <QList>
#include <QObject>
#include <QThreadPool>
#include <optional>
#include <vector>

#include "viewer/DecodedImage.h"
#include "viewer/ImageCandidate.h"

// Decodes the thumbnails of a message's candidates on a pool of threads and hands the
// pictures back on the owner's thread in candidate order, each as soon as it and all before
// it are done; candidates that are not pictures are left out silently, and so is every
// picture beyond the first kMaxPictures.
class ThumbnailLoader : public QObject {
    Q_OBJECT
  public:
    // How many pictures one view shows.
    static constexpr int kMaxPictures = 1000;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    // Drops the work not yet started and waits for the work running.
    ~ThumbnailLoader() override;

    void start(const QList<ImageCandidate>& candidates, int targetWidth);
    bool isFinished() const { return m_next >= m_results.size(); }

  signals:
    void imageReady(const DecodedImage& image);
    void finished();

  private:
    void deliver(qsizetype index, const DecodedImage& image);

    QThreadPool m_pool;
    std::vector<std::optional<DecodedImage>> m_results;
    std::size_t m_next = 0;
    int m_delivered = 0;
};
