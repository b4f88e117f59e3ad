/*
 * Packages pictures: the JPEGs are encoded on a private pool, then optionally zipped, and the zip
 * is optionally turned into a self-extracting archive. start hands run to the global pool and
 * returns a future. run turns any exception into the result's error text, and pack fills the
 * result step by step, so a failure leaves whatever was set before it.
 */
#include "compose/ImagePackaging.h"

#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

#include "compose/JpegFiles.h"
#include "compose/ZipArchive.h"
#include "util/ShotwireError.h"

ImagePackaging::ImagePackaging(QObject* parent) : QObject(parent) {
    // Encoding has its own pool, separate from the global one that runs the job, so the job
    // waiting on its encoders does not hold a thread they need; the pool always gets at least one
    // thread.
    m_encoders.setMaxThreadCount(std::max(QThread::idealThreadCount(), 1));
}

ImagePackaging::~ImagePackaging() {
    // Waits for encoder tasks still running before the pool goes away.
    m_encoders.waitForDone();
}

QFuture<PackagingResult> ImagePackaging::start(const PackagingRequest& request) {
    // The lambda captures this, so the object must outlive the task; the destructor waits only for
    // the encoder pool, not for this task.
    return QtConcurrent::run(QThreadPool::globalInstance(),
                             [this, request] { return run(request); });
}

PackagingResult ImagePackaging::run(const PackagingRequest& request) {
    PackagingResult result;
    try {
        pack(request, result);
    } catch (const ShotwireError& e) {
        result.error = e.message();
    } catch (const std::exception& e) {
        result.error = QString::fromLocal8Bit(e.what());
    }
    return result;
}

void ImagePackaging::pack(const PackagingRequest& request, PackagingResult& result) {
    result.jpegs = JpegFiles::write(request.pictures, request.names, request.folder,
                                    request.quality, m_encoders);
    if (request.zipPath.isEmpty()) {
        return;
    }
    ZipArchive zip(m_encoders);
    connect(&zip, &ZipArchive::ZIPProgress, this, &ImagePackaging::ZIPProgress,
            Qt::DirectConnection);
    zip.pack(request.zipPath, result.jpegs);
    // Once zipped, the loose JPEGs are deleted and the list is emptied, so the result names only
    // the archive.
    for (const QString& jpeg : std::exchange(result.jpegs, {})) {
        QFile::remove(jpeg);
    }
    result.archive = request.zipPath;
    if (request.sfxTarget.isEmpty()) {
        return;
    }
    const bool made =
        ZipArchive::makeSelfExtracting(request.stubPath, request.zipPath, request.sfxTarget);
    // The plain zip is removed whether or not the stub step worked; on failure the result holds
    // neither JPEGs nor an archive, only sfxFailed.
    QFile::remove(std::exchange(result.archive, {}));
    // The target's existence is checked as well, so a call that reports success without producing
    // the file still counts as failed.
    if (made && QFile::exists(request.sfxTarget)) {
        result.archive = request.sfxTarget;
    } else {
        result.sfxFailed = true;
    }
}
