#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <memory>
#include <optional>
#include <vector>

#include "mail/MailMessage.h"
#include "viewer/DecodedImage.h"
#include "viewer/ImageCandidate.h"

class WorkBudget;

// Gathers a message's candidates and decodes their thumbnails on a pool of threads, so the
// window answers all the while, and hands the pictures back on the owner's thread in
// candidate order, each as soon as it and all before it are done; candidates that are not
// pictures are left out silently, and so is every picture beyond the first kMaxPictures.
// The archives of one message inflate no more than the budget allows; once it is spent the
// rest is skipped.
class ThumbnailLoader : public QObject {
    Q_OBJECT
  public:
    // How many pictures one view shows.
    static constexpr int kMaxPictures = 1000;

    explicit ThumbnailLoader(QObject* parent = nullptr);
    // Calls the work off and waits for what is running, which stops within a chunk.
    ~ThumbnailLoader() override;

    // The message's files are read on the pool; it may be released once gathered() came.
    void start(const MailMessage& message, int targetWidth);
    bool isFinished() const { return !m_gathering && m_next >= m_results.size(); }
    // True when the budget ran out before every candidate was looked at.
    bool budgetSpent() const;

  signals:
    // The files are read; notes says what could not be, one text per attachment.
    void gathered(const QStringList& notes, bool browseForward);
    void imageReady(const DecodedImage& image);
    void finished();

  private:
    void gatheringDone(qsizetype count, const QStringList& notes, bool browseForward);
    void startDecoding(const QList<ImageCandidate>& candidates, int targetWidth,
                       const std::shared_ptr<WorkBudget>& budget);
    void deliver(qsizetype index, const DecodedImage& image);

    QThreadPool m_pool;
    std::shared_ptr<WorkBudget> m_budget;
    std::vector<std::optional<DecodedImage>> m_results;
    std::size_t m_next = 0;
    int m_delivered = 0;
    bool m_gathering = false;
};
