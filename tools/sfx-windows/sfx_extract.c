/*
 * Writes the files of a checked archive below a target folder, entry by entry in archive order,
 * stopping at the first failure. For each entry sfx_extract_all builds the full path and makes
 * missing parent folders. extract_file then streams the data, copied or inflated, through a Sink
 * into a new temporary file. Size and CRC are checked before the file is moved into place. Both 64
 * KiB buffers are file-level statics shared by every copy.
 */
#include "sfx_extract.h"

#include <stdlib.h>
#include <wctype.h>
#include <zlib.h>

enum { kChunk = 1 << 16 };

static uint8_t g_packed[kChunk];
static uint8_t g_plain[kChunk];

// Where extracted bytes go: never more than the archive declared, check-summed on the way.
typedef struct Sink {
    HANDLE file;
    const SfxEntry* entry;
    uint32_t crc;
    uint64_t written;
} Sink;

static const wchar_t* shown(const wchar_t* path) {
    return wcsncmp(path, L"\\\\?\\", 4) == 0 ? path + 4 : path;
}

static int fail_system(SfxError* error, const wchar_t* what, const wchar_t* path) {
    wchar_t reason[256] = L"";
    // The code is read before any other call can change it; without a system text the number is
    // shown.
    const DWORD code = GetLastError();
    if (!FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL, code, 0,
                        reason, sizeof reason / sizeof reason[0], NULL)) {
        _snwprintf(reason, sizeof reason / sizeof reason[0] - 1, L"Windows error %lu.",
                   (unsigned long)code);
    }
    for (size_t end = wcslen(reason); end > 0 && iswspace(reason[end - 1]); --end) {
        reason[end - 1] = L'\0';  // Windows ends its texts with a line break
    }
    return sfx_fail(error, SFX_WRITE_FAILED, L"Cannot %ls \"%ls\": %ls", what, shown(path), reason);
}

static int damaged(SfxError* error, const SfxEntry* entry, const wchar_t* why) {
    return sfx_fail(error, SFX_DAMAGED, L"The entry \"%ls\" is damaged: %ls", entry->path, why);
}

// first + between + second, malloc'd.
static wchar_t* join(const wchar_t* first, const wchar_t* between, const wchar_t* second) {
    const size_t length = wcslen(first) + wcslen(between) + wcslen(second) + 1;
    wchar_t* path = malloc(length * sizeof(wchar_t));
    if (path) {
        _snwprintf(path, length, L"%ls%ls%ls", first, between, second);
        path[length - 1] = L'\0';
    }
    return path;
}

// A folder the entry needs: made when missing, and never a link that could lead elsewhere.
static int make_folder(wchar_t* path, SfxError* error) {
    if (CreateDirectoryW(path, NULL)) {
        return 1;
    }
    const DWORD attributes = GetFileAttributesW(path);
    // Only a real folder is accepted; a file in the way, or a junction or link, is refused.
    // ERROR_ALREADY_EXISTS is set so the message says something is there.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY) ||
        (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
        if (attributes != INVALID_FILE_ATTRIBUTES) {
            SetLastError(ERROR_ALREADY_EXISTS);
        }
        return fail_system(error, L"make the folder", path);
    }
    return 1;
}

// Makes every folder between the target (its first `kept` characters) and the last name.
static int make_parents(wchar_t* path, size_t kept, int with_last, SfxError* error) {
    // The scan starts past the target and its separator, so the target itself is not made here.
    // For target C:\out, the path C:\out\a\b.jpg makes C:\out\a, and makes the last name only with
    // with_last.
    for (wchar_t* at = path + kept + 1; *at; ++at) {
        if (*at == L'\\') {
            *at = L'\0';
            const int ok = make_folder(path, error);
            *at = L'\\';
            if (!ok) {
                return 0;
            }
        }
    }
    return !with_last || make_folder(path, error);
}

static int sink_put(Sink* sink, const uint8_t* bytes, uint32_t length, SfxError* error) {
    // written never exceeds size, so this cannot wrap; extra data is refused before anything is
    // written.
    if (length > sink->entry->size - sink->written) {
        return damaged(error, sink->entry, L"it holds more than its declared size.");
    }
    DWORD put = 0;
    if (length > 0 && (!WriteFile(sink->file, bytes, length, &put, NULL) || put != length)) {
        return fail_system(error, L"write", sink->entry->path);
    }
    sink->crc = crc32(sink->crc, bytes, length);
    sink->written += length;
    return 1;
}

static int copy_stored(const SfxSource* source, Sink* sink, SfxError* error) {
    uint64_t at = sink->entry->data_offset;
    for (uint32_t left = sink->entry->packed_size; left > 0;) {
        const uint32_t length = left < kChunk ? left : kChunk;
        if (!sfx_source_read(source, at, g_packed, length)) {
            return damaged(error, sink->entry, L"the file ends inside it.");
        }
        if (!sink_put(sink, g_packed, length, error)) {
            return 0;
        }
        at += length;
        left -= length;
    }
    return 1;
}

// Feeds the stream at most its packed size and keeps at most its declared size.
static int run_inflate(const SfxSource* source, Sink* sink, z_stream* stream, SfxError* error) {
    uint64_t at = sink->entry->data_offset;
    uint32_t left = sink->entry->packed_size;
    for (int status = Z_OK; status != Z_STREAM_END;) {
        // Input is refilled only once inflate has used it all; running out of packed bytes before
        // the stream ends means a cut-short entry.
        if (stream->avail_in == 0) {
            const uint32_t length = left < kChunk ? left : kChunk;
            if (length == 0 || !sfx_source_read(source, at, g_packed, length)) {
                return damaged(error, sink->entry, L"its data ends too soon.");
            }
            stream->next_in = g_packed;
            stream->avail_in = length;
            at += length;
            left -= length;
        }
        stream->next_out = g_plain;
        stream->avail_out = kChunk;
        status = inflate(stream, Z_NO_FLUSH);
        if (status != Z_OK && status != Z_STREAM_END) {
            return damaged(error, sink->entry, L"its compressed data is not valid.");
        }
        if (!sink_put(sink, g_plain, kChunk - stream->avail_out, error)) {
            return 0;
        }
    }
    return 1;
}

static int copy_inflated(const SfxSource* source, Sink* sink, SfxError* error) {
    z_stream stream = {0};
    // Negative window bits select raw deflate, as zip entries carry no zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        return sfx_fail(error, SFX_DAMAGED, L"Not enough memory to unpack the archive.");
    }
    const int ok = run_inflate(source, sink, &stream, error);
    inflateEnd(&stream);
    return ok;
}

static void stamp(HANDLE file, const SfxEntry* entry) {
    FILETIME local;
    FILETIME utc;
    // DOS times are local, so they are converted to UTC; on failure the file keeps its own time.
    if (DosDateTimeToFileTime(entry->dos_date, entry->dos_time, &local) &&
        LocalFileTimeToFileTime(&local, &utc)) {
        SetFileTime(file, NULL, NULL, &utc);  // the picture keeps the time it was packed with
    }
}

static int fill(const SfxSource* source, Sink* sink, SfxError* error) {
    const int ok = sink->entry->method == 0 ? copy_stored(source, sink, error)
                                            : copy_inflated(source, sink, error);
    if (!ok) {
        return 0;
    }
    if (sink->written != sink->entry->size) {
        return damaged(error, sink->entry, L"it is shorter than its declared size.");
    }
    if (sink->crc != sink->entry->crc) {
        return damaged(error, sink->entry, L"its check sum does not match.");
    }
    stamp(sink->file, sink->entry);
    return 1;
}

static int extract_file(const SfxSource* source, const SfxEntry* entry, const wchar_t* path,
                        SfxError* error) {
    wchar_t* temporary = join(path, L"", L".part~");
    if (!temporary) {
        return sfx_fail(error, SFX_WRITE_FAILED, L"Not enough memory.");
    }
    Sink sink = {INVALID_HANDLE_VALUE, entry, 0, 0};
    sink.file =
        CreateFileW(temporary, GENERIC_WRITE, 0, NULL, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, NULL);
    int ok = sink.file != INVALID_HANDLE_VALUE;
    if (!ok) {
        fail_system(error, L"create", temporary);
    } else {
        ok = fill(source, &sink, error);
        // The handle is closed before the move; a failed fill or move removes the temporary.
        CloseHandle(sink.file);
        // Without the replace flag an existing file is never overwritten.
        if (ok && !MoveFileExW(temporary, path, MOVEFILE_WRITE_THROUGH)) {
            ok = fail_system(error, L"create", path);
        }
        if (!ok) {
            DeleteFileW(temporary);
        }
    }
    free(temporary);
    return ok;
}

int sfx_extract_all(const SfxSource* source, const SfxArchive* archive, const wchar_t* target,
                    SfxError* error) {
    const size_t kept = wcslen(target);
    int ok = 1;
    for (uint32_t i = 0; ok && i < archive->count; ++i) {
        const SfxEntry* entry = &archive->entries[i];
        wchar_t* path = join(target, L"\\", entry->path);
        // A failed join short-circuits the chain and is reported below; files from earlier entries
        // stay in place.
        ok = path && make_parents(path, kept, entry->is_folder, error) &&
             (entry->is_folder || extract_file(source, entry, path, error));
        if (!path) {
            sfx_fail(error, SFX_WRITE_FAILED, L"Not enough memory.");
        }
        free(path);
    }
    return ok;
}
