#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QImage>
#include <QSize>
#include <QString>
#include <vector>

#include "documents/CommentRecord.h"

class TImageTab;

// Reading and writing image documents (.sw): the tab's clean picture as JPEG plus its
// comments. Everything is coded in memory; the file is replaced in one atomic step.
class ImageDocument {
  public:
    // Writes the tab's clean picture and comments to the path at the JPEG quality (1..100).
    static void WriteImageDocument(const TImageTab& tab, const QString& path, int quality);
    // A document without comments for a fresh grab: a working document, scratch in the
    // private temporary folder, so it is renamed into place without waiting for the disk.
    static void WriteCaptureDocument(const QString& path, const QImage& picture, int quality);
    // The same from a picture file, which stays where it is.
    static void WriteCaptureDocument(const QString& path, const QString& bitmapFile, int quality);
    // Readies the shared encoder for pictures of this size (see JpegStripEncoder::prepare);
    // a document being written meanwhile waits for it. Throws as the writes do.
    static void PrepareEncoder(QSize size);

    // Fills a new tab from the file: picture, comments, a reserved BitmapFileName; the comments
    // are drawn on Image when the tab is first shown (TImageTab::ShownImage). Throws
    // DamagedDocumentError naming the file when its contents do not fit, and ShotwireError when it
    // cannot be read; the tab is then left as it was.
    static void ReadImageDocument(TImageTab& tab, const QString& path);
    // The same from bytes already in memory, without the reserved name.
    static void ReadImageBytes(TImageTab& tab, QByteArrayView bytes);

    static QByteArray Build(const TImageTab& tab, int quality);
    static std::vector<CommentRecord> RecordsOf(const TImageTab& tab);
    // The text of the error shown for a damaged document.
    static QString DamagedMessage(const QString& path);
};
