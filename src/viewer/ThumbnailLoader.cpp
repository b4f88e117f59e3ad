/*
 * Runs a message view's picture work on the loader's own pool. One pool task gathers the
 * candidates and then queues one decode job per candidate; each job posts its result back to the
 * loader's thread, where deliver() hands results on strictly in candidate order. Each start()
 * makes a fresh shared budget, so tasks left from an earlier start stop once that one is
 * cancelled.
 */
#include "viewer/ThumbnailLoader.h"

#include <QMetaObject>

#include "viewer/ImageGatherer.h"
#include "viewer/ThumbnailJob.h"
#include "viewer/WorkBudget.h"

ThumbnailLoader::ThumbnailLoader(QObject* parent)
    : QObject(parent), m_budget(std::make_shared<WorkBudget>()) {}

ThumbnailLoader::~ThumbnailLoader() {
    // Cancelling first makes running jobs refuse further work, clear() drops jobs not yet started,
    // and waitForDone() waits for the rest, so no task touches this object after it is gone.
    m_budget->cancel();
    m_pool.clear();
    m_pool.waitForDone();
}

bool ThumbnailLoader::budgetSpent() const {
    return m_budget->spent();
}

void ThumbnailLoader::start(const MailMessage& message, int targetWidth) {
    // The old budget is cancelled rather than reset, because tasks of an earlier start still hold
    // it through their shared_ptr and stop on their next check, while the new work gets a full
    // budget of its own.
    m_budget->cancel();
    m_budget = std::make_shared<WorkBudget>();
    m_results.clear();
    m_next = 0;
    m_delivered = 0;
    m_gathering = true;
    // The budget is captured by value, so it lives as long as any task uses it, even after a later
    // start() replaces m_budget.
    m_pool.start([this, message, budget = m_budget, targetWidth] {
        ImageGatherer gatherer(*budget);
        const QList<ImageCandidate> candidates = gatherer.gather(message);
        // Posted before any job can deliver, so the results are sized when the first comes.
        QMetaObject::invokeMethod(
            this,
            [this, count = candidates.size(), notes = gatherer.notes(),
             forward = gatherer.browseForward()] { gatheringDone(count, notes, forward); },
            Qt::QueuedConnection);
        startDecoding(candidates, targetWidth, budget);
    });
}

void ThumbnailLoader::gatheringDone(qsizetype count, const QStringList& notes, bool browseForward) {
    m_gathering = false;
    // One empty slot per candidate, filled by deliver() at the candidate's index; for three
    // candidates, three nullopt slots.
    m_results.assign(static_cast<std::size_t>(count), std::nullopt);
    emit gathered(notes, browseForward);
    // With no candidates no job will ever deliver, so finished() has to come from here.
    if (count == 0) {
        emit finished();
    }
}

// Runs on the pool: queuing a hundred thousand jobs is work the window should not wait for.
void ThumbnailLoader::startDecoding(const QList<ImageCandidate>& candidates, int targetWidth,
                                    const std::shared_ptr<WorkBudget>& budget) {
    // Queuing stops once the budget is cancelled, so a replaced or destroyed view does not queue
    // the remaining jobs.
    for (qsizetype i = 0; i < candidates.size() && !budget->cancelled(); ++i) {
        m_pool.start([this, i, candidate = candidates[i], budget, targetWidth] {
            DecodedImage image = ThumbnailJob::run(candidate, targetWidth, *budget);
            QMetaObject::invokeMethod(
                this, [this, i, image = std::move(image)] { deliver(i, image); },
                Qt::QueuedConnection);
        });
    }
}

void ThumbnailLoader::deliver(qsizetype index, const DecodedImage& image) {
    m_results[static_cast<std::size_t>(index)] = image;
    // Example: results 0 and 2 have arrived but not 1; only 0 is handed on, and when 1 arrives, 1
    // and 2 go out together.
    while (m_next < m_results.size() && m_results[m_next]) {
        // Handed on and forgotten: the view keeps the pictures it shows.
        const DecodedImage ready = std::move(*m_results[m_next]);
        // The slot keeps a value, only an empty one, so the image's memory is released here.
        m_results[m_next] = DecodedImage{};
        ++m_next;
        // A failed decode still advances the order but is not emitted; past kMaxPictures the
        // results are consumed and dropped.
        if (ready.isValid() && m_delivered < kMaxPictures) {
            ++m_delivered;
            emit imageReady(ready);
        }
    }
    // Reached when every slot has been handed on, so the view can tell that no picture is still to
    // come.
    if (m_next >= m_results.size()) {
        emit finished();
    }
}
