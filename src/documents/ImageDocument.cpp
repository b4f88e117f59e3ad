/*
 * Turns a tab's picture and comments into an .sw file and back. Every write goes through
 * WriteDocument. It encodes the picture with one shared strip encoder under a lock, puts a length
 * field before the JPEG pieces and the comment records after them, and hands everything to
 * AtomicFile as synced or scratch. Reading parses and decodes all content before touching the tab,
 * then replaces its history, pictures and comments and reserves a fresh bitmap name. Build gives
 * the same content as one array through the single-shot JPEG codec.
 */
#include "documents/ImageDocument.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <mutex>

#include "annotate/TImageTab.h"
#include "documents/AtomicFile.h"
#include "documents/DamagedDocumentError.h"
#include "documents/JpegCodec.h"
#include "documents/JpegStripEncoder.h"
#include "documents/SwCodec.h"
#include "documents/TempFileName.h"

namespace {

// An open or read failure becomes a ShotwireError with the native path and Qt's error text.
QByteArray ReadWholeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(QStringLiteral("Cannot open \"%1\": %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        throw ShotwireError(QStringLiteral("Cannot read \"%1\": %2")
                                .arg(QDir::toNativeSeparators(path), file.errorString()));
    }
    return bytes;
}

// The encoder and its buffers are kept from one document to the next: a grab's picture is the
// size of the last one, and its output buffers are already in memory.
JpegStripEncoder& SharedEncoder() {
    // A function-local static is built once, on first use, and lives until exit.
    static JpegStripEncoder encoder;
    return encoder;
}

std::mutex& EncoderLock() {
    static std::mutex lock;
    return lock;
}

void WriteDocument(const QString& path, const QImage& picture, int quality,
                   const std::vector<CommentRecord>& comments, AtomicFile::Durability durability) {
    const QByteArray records = SwCodec::Records(comments);
    // The pieces returned below are views into data the encoder holds, so the lock stays held
    // until AtomicFile has written them. The records are built before it, outside the lock.
    const std::lock_guard<std::mutex> hold(EncoderLock());
    JpegStripEncoder& encoder = SharedEncoder();
    std::vector<QByteArrayView> pieces = encoder.Encode(picture, quality);
    // The length is read from the encoder after Encode, so it is the size of the JPEG just made.
    const QByteArray length = SwCodec::LengthField(encoder.size());
    // File order: length field, JPEG pieces, then comment records.
    pieces.insert(pieces.begin(), QByteArrayView(length));
    pieces.emplace_back(records);
    AtomicFile::Write(path, pieces, durability);
}

// Fields in the order CommentRecord is aggregate-initialised: tip point, text point, text, style.
CommentRecord RecordOf(const TComment& c) {
    return {c.TipX, c.TipY, c.TextX, c.TextY, c.Text, c.Style};
}

}  // namespace

std::vector<CommentRecord> ImageDocument::RecordsOf(const TImageTab& tab) {
    std::vector<CommentRecord> records;
    records.reserve(tab.Comments.size());
    for (const auto& comment : tab.Comments) {
        records.push_back(RecordOf(*comment));
    }
    return records;
}

QByteArray ImageDocument::Build(const TImageTab& tab, int quality) {
    // This uses the one-shot JpegCodec, not the shared encoder, so it takes no lock.
    return SwCodec::Encode(JpegCodec::Encode(tab.CleanImage, quality), RecordsOf(tab));
}

void ImageDocument::PrepareEncoder(QSize size) {
    const std::lock_guard<std::mutex> hold(EncoderLock());
    SharedEncoder().prepare(size);
}

void ImageDocument::WriteImageDocument(const TImageTab& tab, const QString& path, int quality) {
    // The check comes before any encoding, so nothing is written for an empty tab.
    if (tab.CleanImage.isNull()) {
        throw ShotwireError(QStringLiteral("There is no picture to encode."));
    }
    WriteDocument(path, tab.CleanImage, quality, RecordsOf(tab), AtomicFile::Durability::Synced);
}

void ImageDocument::WriteCaptureDocument(const QString& path, const QImage& picture, int quality) {
    // A grab's document is scratch in the private temporary folder, deleted at exit unless a
    // save makes it the user's (a save writes it again, synced).
    WriteDocument(path, picture, quality, {}, AtomicFile::Durability::Scratch);
}

void ImageDocument::WriteCaptureDocument(const QString& path, const QString& bitmapFile,
                                         int quality) {
    // A null result means the reader failed, and its errorString says why.
    QImageReader reader(bitmapFile);
    QImage picture = reader.read();
    if (picture.isNull()) {
        throw ShotwireError(QStringLiteral("Cannot read the picture \"%1\": %2")
                                .arg(QDir::toNativeSeparators(bitmapFile), reader.errorString()));
    }
    WriteCaptureDocument(path, picture, quality);
}

void ImageDocument::ReadImageBytes(TImageTab& tab, QByteArrayView bytes) {
    // Everything is checked and decoded before the tab is touched.
    SwCodec::Content content = SwCodec::Parse(bytes);
    // Either call may throw, and the tab is still untouched at that point.
    QImage picture = JpegCodec::decode(content.Jpeg);

    // The edits of what was shown before do not apply to what is read now.
    tab.History.forget();
    // Both fields get the same decoded picture; QImage shares its pixels until one of them is
    // changed.
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    tab.Comments.clear();
    tab.Comments.reserve(content.Comments.size());
    for (const CommentRecord& r : content.Comments) {
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(r.TipX, r.TipY), QPoint(r.TextX, r.TextY), r.Text, r.Style));
    }
    // Comments are only drawn onto the picture when the tab is next shown.
    tab.redrawWhenShown();
}

void ImageDocument::ReadImageDocument(TImageTab& tab, const QString& path) {
    const QByteArray bytes = ReadWholeFile(path);
    try {
        ReadImageBytes(tab, bytes);
    } catch (const DamagedDocumentError& e) {
        throw DamagedDocumentError(DamagedMessage(path) + QStringLiteral("\n(") + e.message() +
                                   u')');
    }
    // A new name is reserved first. The old bitmap file is removed only after a successful read,
    // and the tab then points to the new name.
    const QString reserved = TempFileName::MakeTempFileName(QStringLiteral("bmp"));
    if (!tab.BitmapFileName.isEmpty()) {
        QFile::remove(tab.BitmapFileName);
    }
    tab.BitmapFileName = reserved;
}

QString ImageDocument::DamagedMessage(const QString& path) {
    return QStringLiteral("The image document \"%1\" is damaged and cannot be opened.")
        .arg(QDir::toNativeSeparators(path));
}
