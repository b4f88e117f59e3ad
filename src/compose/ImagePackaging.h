#pragma once

#include <QFuture>
#include <QObject>
#include <QThreadPool>

#include "compose/PackagingRequest.h"

// Runs a packing request off the user-interface thread: the JPEGs are encoded side by side,
// then packed. The pictures are only read, so the tabs can stay on screen meanwhile.
class ImagePackaging : public QObject {
    Q_OBJECT
  public:
    explicit ImagePackaging(QObject* parent = nullptr);
    ~ImagePackaging() override;

    QFuture<PackagingResult> start(const PackagingRequest& request);
    // The same on the calling thread; never throws, failures come back in the result.
    PackagingResult run(const PackagingRequest& request);

  signals:
    // The archiver's progress; emitted on the worker thread.
    void ZIPProgress(int byFile, int byArchive);

  private:
    void pack(const PackagingRequest& request, PackagingResult& result);

    QThreadPool m_encoders;
};
