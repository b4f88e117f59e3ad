#include "documents/ImageDocument.h"

#include <QDir>
#include <QFile>
#include <QImageReader>

#include "annotate/TImageTab.h"
#include "documents/AtomicFile.h"
#include "documents/DamagedDocumentError.h"
#include "documents/JpegCodec.h"
#include "documents/SwCodec.h"
#include "documents/TempFileName.h"

namespace {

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
    return SwCodec::Encode(JpegCodec::Encode(tab.CleanImage, quality), RecordsOf(tab));
}

void ImageDocument::WriteImageDocument(const TImageTab& tab, const QString& path, int quality) {
    AtomicFile::Write(path, Build(tab, quality));
}

void ImageDocument::WriteCaptureDocument(const QString& path, const QImage& picture, int quality) {
    AtomicFile::Write(path, SwCodec::Encode(JpegCodec::Encode(picture, quality), {}));
}

void ImageDocument::WriteCaptureDocument(const QString& path, const QString& bitmapFile,
                                         int quality) {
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
    QImage picture = JpegCodec::Decode(content.Jpeg);

    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    tab.Comments.clear();
    tab.Comments.reserve(content.Comments.size());
    for (const CommentRecord& r : content.Comments) {
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(r.TipX, r.TipY), QPoint(r.TextX, r.TextY), r.Text, r.Style));
    }
    tab.Redraw();
}

void ImageDocument::ReadImageDocument(TImageTab& tab, const QString& path) {
    const QByteArray bytes = ReadWholeFile(path);
    try {
        ReadImageBytes(tab, bytes);
    } catch (const DamagedDocumentError& e) {
        throw DamagedDocumentError(DamagedMessage(path) + QStringLiteral("\n(") + e.message() +
                                   u')');
    }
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
