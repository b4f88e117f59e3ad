#include "viewer/ThumbnailLoader.h"

#include <QMetaObject>

#include "viewer/ImageGatherer.h"
#include "viewer/ThumbnailJob.h"
#include "viewer/WorkBudget.h"

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent),
      m_budget(std::make_shared<WorkBudget>()),
      m_budgetBytes(WorkBudget::kMessageBytes) {}

ThumbnailLoader::~ThumbnailLoader() {
    m_budget->cancel();
    m_pool.clear();
    m_pool.waitForDone();
}

bool ThumbnailLoader::budgetSpent() const {
    return m_budget->spent();
}

void ThumbnailLoader::start(const MailMessage& message, int targetWidth) {
    m_budget->cancel();
    m_budget = std::make_shared<WorkBudget>(m_budgetBytes);
    m_results.clear();
    m_next = 0;
    m_delivered = 0;
    m_gathering = true;
    m_pool.start([this, message, budget = m_budget, targetWidth] {
        ImageGatherer gatherer(*budget);
        const QList<ImageCandidate> candidates = gatherer.gather(message);
        QMetaObject::invokeMethod(
            this,
            [this, candidates, notes = gatherer.notes(), forward = gatherer.browseForward(),
             targetWidth] { gatheringDone(candidates, notes, forward, targetWidth); },
            Qt::QueuedConnection);
    });
}

void ThumbnailLoader::gatheringDone(const QList<ImageCandidate>& candidates,
                                    const QStringList& notes, bool browseForward, int targetWidth) {
    m_gathering = false;
    m_results.assign(static_cast<std::size_t>(candidates.size()), std::nullopt);
    emit gathered(notes, browseForward);
    startDecoding(candidates, targetWidth);
}

void ThumbnailLoader::startDecoding(const QList<ImageCandidate>& candidates, int targetWidth) {
    if (candidates.isEmpty()) {
        QMetaObject::invokeMethod(this, &ThumbnailLoader::finished, Qt::QueuedConnection);
        return;
    }
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        m_pool.start([this, i, candidate = candidates[i], budget = m_budget, targetWidth] {
            DecodedImage image = ThumbnailJob::run(candidate, targetWidth, *budget);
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
