#include "viewer/ThumbnailLoader.h"

#include <QMetaObject>

#include "viewer/ThumbnailJob.h"

ThumbnailLoader::ThumbnailLoader(QObject* parent) : QObject(parent) {}

ThumbnailLoader::~ThumbnailLoader() {
    m_pool.clear();
    m_pool.waitForDone();
}

void ThumbnailLoader::start(const QList<ImageCandidate>& candidates, int targetWidth) {
    m_results.assign(static_cast<std::size_t>(candidates.size()), std::nullopt);
    m_next = 0;
    m_delivered = 0;
    if (candidates.isEmpty()) {
        QMetaObject::invokeMethod(this, &ThumbnailLoader::finished, Qt::QueuedConnection);
        return;
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        m_pool.start([this, i, candidate = candidates[i], targetWidth] {
            DecodedImage image = ThumbnailJob::run(candidate, targetWidth);
            QMetaObject::invokeMethod(
                this, [this, i, image = std::move(image)] { deliver(i, image); },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::deliver(qsizetype index, const DecodedImage& image) {
    m_results[static_cast<std::size_t>(index)] = image;
    while (m_next < m_results.size() && m_results[m_next]) {
        // Handed on and forgotten: the view keeps the pictures it shows.
        const DecodedImage ready = std::move(*m_results[m_next]);
        m_results[m_next] = DecodedImage{};
        ++m_next;
        if (ready.isValid() && m_delivered < kMaxPictures) {
            ++m_delivered;
            emit imageReady(ready);
        }
    }
    if (m_next >= m_results.size()) {
        emit finished();
    }
}
