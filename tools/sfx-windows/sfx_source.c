/*
 * Keeps the extractor's own file open for reading and serves bytes from absolute offsets, as
 * reading the zip behind the program needs. sfx_source_open records the size once, and
 * sfx_source_read checks every request against it before reading. Closing resets the handle, so a
 * second close does nothing.
 */
#include "sfx_source.h"

int sfx_source_open(SfxSource* source, const wchar_t* path) {
    source->file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, NULL);
    if (source->file == INVALID_HANDLE_VALUE) {
        return 0;
    }
    LARGE_INTEGER size;
    // A failed size query closes the handle itself, so the caller closes nothing when open returns
    // 0.
    if (!GetFileSizeEx(source->file, &size) || size.QuadPart < 0) {
        sfx_source_close(source);
        return 0;
    }
    source->size = (uint64_t)size.QuadPart;
    return 1;
}

void sfx_source_close(SfxSource* source) {
    if (source->file != INVALID_HANDLE_VALUE) {
        CloseHandle(source->file);
        source->file = INVALID_HANDLE_VALUE;
    }
}

int sfx_source_read(const SfxSource* source, uint64_t offset, void* buffer, uint32_t length) {
    // Written as length > size - offset so that offset + length cannot overflow; the first test
    // keeps the subtraction from wrapping.
    if (offset > source->size || length > source->size - offset) {
        return 0;
    }
    uint8_t* at = buffer;
    while (length > 0) {
        // The offset travels with each read, so no shared file position is relied on.
        OVERLAPPED where = {0};
        where.Offset = (DWORD)offset;
        where.OffsetHigh = (DWORD)(offset >> 32);
        DWORD got = 0;
        // got == 0 stops the loop at an unexpected end of file instead of spinning.
        if (!ReadFile(source->file, at, length, &got, &where) || got == 0) {
            return 0;
        }
        at += got;
        offset += got;
        length -= got;
    }
    return 1;
}
