/*
 * Allocates large pictures, on Linux, in anonymous mappings advised for huge pages; elsewhere, or
 * when mapping fails, an ordinary QImage is used. NewPicture picks the path by byte size. CopyInto
 * reuses the target or gets memory through NewPicture before copying the pixels. A mapped picture
 * carries its Mapping record, which ReleaseMapping unmaps and deletes as the image's cleanup
 * function. returnFreeMemory asks glibc to trim freed heap memory.
 */
#include "util/PictureMemory.h"

#include <cstring>

#ifdef __linux__
#include <sys/mman.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

#ifdef __linux__
// 2 MiB, the boundary the picture's first byte is rounded up to.
constexpr uintptr_t kHugePage = uintptr_t{2} << 20;

struct Mapping {
    void* base;
    size_t length;
};

void ReleaseMapping(void* info) {
    auto* mapping = static_cast<Mapping*>(info);
    ::munmap(mapping->base, mapping->length);
    delete mapping;
}

QImage MappedPicture(int width, int height, QImage::Format format, qsizetype bytesPerLine) {
    const size_t bytes = static_cast<size_t>(bytesPerLine) * static_cast<size_t>(height);
    const size_t length = bytes + kHugePage;  // room to start on a huge-page boundary
    void* base =
        ::mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (base == MAP_FAILED) {
        return {};
    }
    // Rounds the base up to the next 2 MiB multiple, e.g. 0x7f0000101000 becomes 0x7f0000200000.
    // The extra kHugePage in length keeps all bytes inside the mapping after that skip.
    auto* start = reinterpret_cast<uchar*>((reinterpret_cast<uintptr_t>(base) + kHugePage - 1) &
                                           ~(kHugePage - 1));
    ::madvise(start, bytes, MADV_HUGEPAGE);
    auto* mapping = new Mapping{base, length};
    QImage picture(start, width, height, bytesPerLine, format, &ReleaseMapping, mapping);
    // When no image could be built over the memory, the mapping and its record are released here.
    if (picture.isNull()) {
        ReleaseMapping(mapping);
    }
    return picture;
}
#endif

}  // namespace

QImage PictureMemory::NewPicture(int width, int height, QImage::Format format) {
#ifdef __linux__
    const int depth = QImage::toPixelFormat(format).bitsPerPixel();
    // Scan lines are 32-bit aligned, as QImage lays them out itself.
    const qsizetype bytesPerLine = ((qsizetype{width} * depth + 31) / 32) * 4;
    // Example: 3840 x 2160 at 32 bits gives 15360 bytes per line and 33,177,600 bytes. That is
    // above kLargePicture's 8 MiB, so the picture is mapped.
    if (width > 0 && height > 0 && format != QImage::Format_Indexed8 &&
        bytesPerLine * height >= kLargePicture) {
        QImage picture = MappedPicture(width, height, format, bytesPerLine);
        if (!picture.isNull()) {
            return picture;
        }
    }
#endif
    return QImage(width, height, format);
}

void PictureMemory::CopyInto(const QImage& source, QImage& target) {
    if (source.isNull()) {
        target = QImage();
        return;
    }
    // Reuse needs sole ownership and identical size, format and stride, so that one memcpy of
    // sizeInBytes fills the target exactly.
    const bool fits = target.isDetached() && target.size() == source.size() &&
                      target.format() == source.format() &&
                      target.bytesPerLine() == source.bytesPerLine();
    if (!fits) {
        target = NewPicture(source.width(), source.height(), source.format());
        // If no fresh picture was made, or its stride differs from the source's, a flat memcpy
        // would misplace lines, so a deep copy is taken instead.
        if (target.isNull() || target.bytesPerLine() != source.bytesPerLine()) {
            target = source.copy();
            return;
        }
    }
    std::memcpy(target.bits(), source.constBits(), static_cast<size_t>(source.sizeInBytes()));
    // memcpy moves only pixels; the resolution is carried over by hand.
    target.setDotsPerMeterX(source.dotsPerMeterX());
    target.setDotsPerMeterY(source.dotsPerMeterY());
}

void PictureMemory::returnFreeMemory() {
#ifdef __GLIBC__
    // Keeps no more than the allocator's usual top pad at the end of the heap.
    ::malloc_trim(0);
#endif
}
