/*
 * Walks a message's attachments and collects picture candidates in memory. gather skips parts that
 * are not temporary and sends each remaining one to addArchive or addFile, chosen by isArchive
 * from the name alone; both append to the same list. An exception from one attachment becomes a
 * note in m_notes and the loop moves on to the next. A called-off budget discards everything found
 * so far. Archive entries all refer to one in-memory buffer, and each candidate holds a pointer to
 * it, while a plain file is read whole up to the per-entry size limit.
 */
#include "viewer/ImageGatherer.h"

#include <QFile>
#include <QFileInfo>

#include "util/ShotwireError.h"
#include "viewer/WorkBudget.h"
#include "viewer/ZipSpans.h"

QList<ImageCandidate> ImageGatherer::gather(const MailMessage& message) {
    QList<ImageCandidate> found;
    for (const MailPart& part : message.parts) {
        // Checked before each attachment, so the check only takes effect between attachments. The
        // notes gathered so far are kept even though the list is dropped.
        if (m_budget.cancelled()) {
            return {};
        }
        if (!part.isTemporary()) {
            continue;
        }
        try {
            if (isArchive(part.fileName)) {
                addArchive(part.fileName, found);
            } else {
                addFile(part.fileName, found);
            }
        } catch (const ShotwireError& e) {
            m_notes << e.message();
        } catch (const std::exception& e) {
            // No memory for an archive, for instance: the other attachments still count.
            m_notes << QString::fromLocal8Bit(e.what());
        }
    }
    return found;
}

bool ImageGatherer::isArchive(const QString& path) {
    // Only the last four characters of the bare name are compared, upper-cased: "Photos.zip" gives
    // ".ZIP". A name shorter than four characters is compared whole and never matches.
    const QString tail = QFileInfo(path).fileName().right(4).toUpper();
    return tail == QLatin1String(".ZIP") || tail == QLatin1String(".EXE");
}

// The whole file, or an empty array when it is larger than the limit (no picture then).
QByteArray ImageGatherer::readFile(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(QStringLiteral("Cannot open file \"%1\". %2")
                                .arg(QFileInfo(path).fileName(), file.errorString()));
    }
    // The size is checked before readAll, so an oversized file is never loaded.
    if (file.size() > limit) {
        return {};
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ShotwireError(QStringLiteral("Cannot read file \"%1\". %2")
                                .arg(QFileInfo(path).fileName(), file.errorString()));
    }
    return bytes;
}

void ImageGatherer::addArchive(const QString& path, QList<ImageCandidate>& found) {
    // The same buffer pointer goes into every candidate from this archive, so the archive bytes
    // stay alive as long as any of its entries does.
    const std::shared_ptr<const ArchiveBuffer> buffer = ArchiveBuffer::readFile(path);
    ZipInMemory zip(buffer->bytes());
    QList<ZipInMemory::Entry> entries = zip.entries();
    // Entries are dropped before any candidate is made, so shared-data entries never reach the
    // list.
    if (ZipSpans::dropOverlapping(entries) > 0) {
        m_notes << QStringLiteral(
                       "The archive \"%1\" has entries that share their data; they "
                       "are not shown.")
                       .arg(QFileInfo(path).fileName());
    }
    for (const ZipInMemory::Entry& entry : entries) {
        // Set only when at least one entry survives the drop; an empty archive leaves the flag as
        // it was.
        m_browseForward = true;
        found << ImageCandidate{entry.name, buffer->bytes(), true, entry, buffer};
    }
}

void ImageGatherer::addFile(const QString& path, QList<ImageCandidate>& found) {
    const QByteArray bytes = readFile(path, ZipInMemory::kMaxEntryBytes);
    // An empty file and an oversized one both come back empty, and neither adds a candidate.
    if (!bytes.isEmpty()) {
        found << ImageCandidate{QFileInfo(path).fileName(), bytes, false, {}, nullptr};
    }
}
