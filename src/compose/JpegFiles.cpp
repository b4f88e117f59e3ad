/*
 * Writes a batch of pictures as JPEG files in parallel. Each picture is queued on the given pool
 * together with its path, then every future is taken in list order, and the first failure is
 * rethrown only after all of them have been taken.
 */
#include "compose/JpegFiles.h"

#include <QFile>
#include <QFuture>

#include "compose/ThreadResult.h"
#include "documents/JpegCodec.h"
#include "util/Paths.h"
#include "util/ShotwireError.h"

namespace {

// Returns true only so the pool task carries a value; any failure throws ShotwireError with the
// path and the file's error text.
bool writeOne(const QImage& picture, const QString& path, int quality) {
    const QByteArray jpeg = JpegCodec::Encode(picture, quality);
    QFile file(path);
    // NewOnly: a name in the folder is never reused, whatever else lies there.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(jpeg) != jpeg.size() ||
        !file.flush()) {
        throw ShotwireError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
    return true;
}

}  // namespace

QStringList JpegFiles::write(const QList<QImage>& pictures, const QStringList& names,
                             const QString& folder, int quality, QThreadPool& pool) {
    QStringList paths;
    QList<QFuture<ThreadResult::Carried<bool>>> work;
    // names needs an entry for every picture.
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const QString path = Paths::IncludeBackslash(folder) + names.at(i);
        paths.append(path);
        // Each task holds its own QImage and path by value, not references into the caller's
        // lists.
        const QImage picture = pictures.at(i);
        work.append(ThreadResult::start(
            pool, [picture, path, quality] { return writeOne(picture, path, quality); }));
    }
    std::exception_ptr failure;
    // Every future is taken even after one fails, and only the first failure in list order is kept
    // for rethrowing.
    for (auto& future : work) {
        try {
            ThreadResult::take(future);
        } catch (...) {
            if (!failure) {
                failure = std::current_exception();
            }
        }
    }
    if (failure) {
        std::rethrow_exception(failure);
    }
    return paths;
}
