#pragma once

#include <QImage>

// Memory for large pictures. A 4K screen picture is 33 MB; touching it page by page costs more
// than decoding it on some machines (virtual ones above all), so large pictures are asked to
// be backed by huge pages where the system offers them.
class PictureMemory {
  public:
    // Pictures from this many bytes on get the large-page treatment.
    static constexpr qsizetype kLargePicture = qsizetype{8} << 20;

    // An uninitialised, writable picture; a null one when there is no memory for it.
    static QImage NewPicture(int width, int height, QImage::Format format);
    // The same size and format as the source with its pixels, in memory of its own. Reuses the
    // target's memory when it already fits and nobody else shares it.
    static void CopyInto(const QImage& source, QImage& target);
    // Hands the allocator's free memory back to the system. Pictures just under the
    // allocator's large-block limit (a 4K screen's X reply is 33 MB) raise that limit as they
    // are freed, and from then on they come from, and stay in, the heap; call this when
    // pictures have gone for good (a tab closed), not on the grab's hot path.
    static void returnFreeMemory();
};
