/*
 * Reads the zip that follows an extractor stub in the same file and turns its central directory
 * into a checked list of entries. sfx_archive_open first finds the end record and derives a
 * Layout. Its base makes the zip's declared offsets absolute, whether they count from the file or
 * from the zip. The whole directory is then read into memory and walked record by record, each
 * checked against its local header and the directory's bounds. The first failure frees everything
 * read so far; on success the caller owns the entries until sfx_archive_free.
 */
#include "sfx_archive.h"

#include <stdlib.h>
#include <string.h>

#include "sfx_names.h"

enum {
    kEndSize = 22,
    kEndSignature = 0x06054b50,
    kZip64LocatorSize = 20,
    kZip64LocatorSignature = 0x07064b50,
    kCentralSize = 46,
    kCentralSignature = 0x02014b50,
    kLocalSize = 30,
    kLocalSignature = 0x04034b50,
    kMaxComment = 0xFFFF,
    kMaxCentral = 64 << 20,  // far more than 65535 entries with long names need
    kFlagEncrypted = 1 << 0,
    kFlagStrongEncryption = 1 << 6,
    kFlagUtf8 = 1 << 11,
    kFlagMaskedHeaders = 1 << 13,
};

// Where the zip's records are, once the end record has been read.
typedef struct Layout {
    uint64_t central;  // absolute offset of the central directory
    uint32_t central_size;
    uint64_t base;  // added to the offsets the archive declares
    uint16_t count;
} Layout;

// Zip numbers are little-endian: bytes 0x34 0x12 give 0x1234, and u32 joins two such halves, low
// first.
static uint16_t u16(const uint8_t* p) {
    return (uint16_t)(p[0] | p[1] << 8);
}
static uint32_t u32(const uint8_t* p) {
    return (uint32_t)u16(p) | (uint32_t)u16(p + 2) << 16;
}

static const wchar_t* kNoZip = L"No zip archive was found at the end of the file.";

// The end record is the one whose comment ends the file: the stub's own code may hold the
// record's signature too, which a truncated archive would otherwise reach.
static int find_end(const SfxSource* source, uint64_t* end, SfxError* error) {
    // The end record is 22 bytes plus a comment of up to 65535, so it starts within the last 65557
    // bytes; a shorter file is read whole.
    const uint32_t tail =
        (uint32_t)(source->size < kEndSize + kMaxComment ? source->size : kEndSize + kMaxComment);
    uint8_t* bytes = malloc(tail ? tail : 1);
    if (!bytes || tail < kEndSize || !sfx_source_read(source, source->size - tail, bytes, tail)) {
        free(bytes);
        return sfx_fail(error, SFX_DAMAGED, kNoZip);
    }
    int found = 0;
    // The scan starts where a 22-byte record last fits and moves toward the start. It takes the
    // first signature whose comment length makes the record end exactly at the file's end; with no
    // comment that is at tail - 22.
    for (uint32_t at = tail - kEndSize + 1; at-- > 0 && !found;) {
        if (u32(bytes + at) == kEndSignature && at + kEndSize + u16(bytes + at + 20) == tail) {
            *end = source->size - tail + at;
            found = 1;
        }
    }
    free(bytes);
    return found ? 1 : sfx_fail(error, SFX_DAMAGED, kNoZip);
}

static int has_zip64_locator(const SfxSource* source, uint64_t end) {
    uint8_t bytes[4];
    // The Zip64 locator is a 20-byte record placed directly before the end record.
    return end >= kZip64LocatorSize &&
           sfx_source_read(source, end - kZip64LocatorSize, bytes, sizeof bytes) &&
           u32(bytes) == kZip64LocatorSignature;
}

static int read_layout(const SfxSource* source, Layout* layout, SfxError* error) {
    uint64_t end = 0;
    uint8_t record[kEndSize];
    if (!find_end(source, &end, error)) {
        return 0;
    }
    if (!sfx_source_read(source, end, record, kEndSize)) {
        return sfx_fail(error, SFX_DAMAGED, kNoZip);
    }
    // All-ones values here mean the real figures are kept in Zip64 records.
    const uint16_t count = u16(record + 10);
    const uint32_t size = u32(record + 12);
    const uint32_t offset = u32(record + 16);
    if (count == 0xFFFF || size == 0xFFFFFFFF || offset == 0xFFFFFFFF ||
        has_zip64_locator(source, end)) {
        return sfx_fail(error, SFX_DAMAGED,
                        L"The archive uses Zip64, which this extractor does "
                        L"not read.");
    }
    // Both disk numbers must be zero and this disk must hold all entries, or part of the archive
    // lies in other files.
    if (u16(record + 4) != 0 || u16(record + 6) != 0 || u16(record + 8) != count) {
        return sfx_fail(error, SFX_DAMAGED, L"The archive is split over several files.");
    }
    // The directory ends where the end record starts; what it declares as its offset tells
    // where the zip's own offsets count from.
    if (size > end || offset > end - size || size > kMaxCentral) {
        return sfx_fail(error, SFX_DAMAGED, L"The archive's directory lies outside the file.");
    }
    layout->central = end - size;
    layout->central_size = size;
    // Example: a 1000-byte stub before a zip whose directory is declared at 500 puts the directory
    // at 1500 and base at 1000. Once offsets count from the file's start, 1500 is declared and
    // base is 0.
    layout->base = layout->central - offset;
    layout->count = count;
    return 1;
}

static int check_kind(uint16_t flags, uint16_t method, const wchar_t* path, SfxError* error) {
    // Bit 0 marks encryption, bit 6 strong encryption and bit 13 masked headers; only method 0,
    // stored, and 8, deflated, pass.
    if (flags & (kFlagEncrypted | kFlagStrongEncryption | kFlagMaskedHeaders)) {
        return sfx_fail(error, SFX_DAMAGED,
                        L"The entry \"%ls\" is encrypted, which this "
                        L"extractor does not read.",
                        path);
    }
    if (method != 0 && method != 8) {
        return sfx_fail(error, SFX_DAMAGED,
                        L"The entry \"%ls\" is packed with method %u, which "
                        L"this extractor does not read.",
                        path, method);
    }
    return 1;
}

// Finds where the entry's data starts and checks that all of it lies before the directory.
static int locate_data(const SfxSource* source, const Layout* layout, uint32_t local,
                       SfxEntry* entry, SfxError* error) {
    uint8_t header[kLocalSize];
    const uint64_t at = layout->base + local;
    // The local header must fit wholly before the directory, and its own flags and method are
    // checked again.
    if (at + kLocalSize > layout->central || !sfx_source_read(source, at, header, kLocalSize) ||
        u32(header) != kLocalSignature) {
        return sfx_fail(error, SFX_DAMAGED, L"The entry \"%ls\" has no local header.", entry->path);
    }
    if (!check_kind(u16(header + 6), u16(header + 8), entry->path, error)) {
        return 0;
    }
    // The name and extra lengths come from this local header, which need not match the directory
    // record's.
    entry->data_offset = at + kLocalSize + u16(header + 26) + u16(header + 28);
    if (entry->data_offset > layout->central ||
        entry->packed_size > layout->central - entry->data_offset) {
        return sfx_fail(error, SFX_DAMAGED,
                        L"The entry \"%ls\" declares %lu bytes, more than "
                        L"the file holds.",
                        entry->path, (unsigned long)entry->packed_size);
    }
    return 1;
}

// Reads one directory record at *at (advanced past it) into entry.
static int read_entry(const SfxSource* source, const Layout* layout, const uint8_t* directory,
                      uint32_t* at, SfxEntry* entry, SfxError* error) {
    const uint8_t* r = directory + *at;
    // Each check compares against the bytes left in the directory, so no field is read past its
    // end. A record is 46 fixed bytes plus the name, extra and comment lengths at 28, 30 and 32.
    if (layout->central_size - *at < kCentralSize || u32(r) != kCentralSignature) {
        return sfx_fail(error, SFX_DAMAGED, L"The archive's directory is damaged.");
    }
    const uint32_t name_length = u16(r + 28);
    const uint32_t record = kCentralSize + name_length + u16(r + 30) + u16(r + 32);
    if (layout->central_size - *at < record) {
        return sfx_fail(error, SFX_DAMAGED, L"The archive's directory is damaged.");
    }
    *at += record;
    SfxName name;
    if (!sfx_name_make(r + kCentralSize, (uint16_t)name_length, u16(r + 8) & kFlagUtf8, &name,
                       error)) {
        return 0;
    }
    // The path is stored before the later checks, so a refused entry still leaves its path to be
    // counted and freed.
    entry->path = name.path;
    entry->is_folder = name.is_folder;
    entry->method = u16(r + 10);
    entry->dos_time = u16(r + 12);
    entry->dos_date = u16(r + 14);
    entry->crc = u32(r + 16);
    entry->packed_size = u32(r + 20);
    entry->size = u32(r + 24);
    const uint32_t local = u32(r + 42);
    // An all-ones size, local offset or starting disk (at 34) means the value lives in a Zip64
    // extra field.
    if (entry->packed_size == 0xFFFFFFFF || entry->size == 0xFFFFFFFF || local == 0xFFFFFFFF ||
        u16(r + 34) == 0xFFFF) {
        return sfx_fail(error, SFX_DAMAGED,
                        L"The entry \"%ls\" uses Zip64, which this extractor "
                        L"does not read.",
                        entry->path);
    }
    if (!check_kind(u16(r + 8), entry->method, entry->path, error)) {
        return 0;
    }
    if (entry->method == 0 && entry->packed_size != entry->size) {
        return sfx_fail(error, SFX_DAMAGED, L"The entry \"%ls\" declares two different sizes.",
                        entry->path);
    }
    return locate_data(source, layout, local, entry, error);
}

static int read_entries(const SfxSource* source, const Layout* layout, SfxArchive* archive,
                        SfxError* error) {
    // At least one unit is allocated so malloc and calloc never get zero; zeroed slots keep path
    // NULL until it is set.
    uint8_t* directory = malloc(layout->central_size ? layout->central_size : 1);
    archive->entries = calloc(layout->count ? layout->count : 1, sizeof(SfxEntry));
    if (!directory || !archive->entries) {
        free(directory);
        return sfx_fail(error, SFX_DAMAGED, L"Not enough memory to read the archive.");
    }
    int ok = sfx_source_read(source, layout->central, directory, layout->central_size);
    if (!ok) {
        sfx_fail(error, SFX_DAMAGED, L"The archive's directory cannot be read.");
    }
    uint32_t at = 0;
    for (uint32_t i = 0; ok && i < layout->count; ++i) {
        SfxEntry* entry = &archive->entries[archive->count];
        ok = read_entry(source, layout, directory, &at, entry, error);
        // count includes a refused entry that got a path, so sfx_archive_free releases it; files
        // counts only accepted non-folder entries.
        archive->count += entry->path ? 1 : 0;
        archive->files += ok && !entry->is_folder ? 1 : 0;
    }
    free(directory);
    return ok;
}

int sfx_archive_open(const SfxSource* source, SfxArchive* archive, SfxError* error) {
    // Zeroing first lets sfx_archive_free run on every failure path.
    memset(archive, 0, sizeof *archive);
    Layout layout = {0, 0, 0, 0};
    if (!read_layout(source, &layout, error) || !read_entries(source, &layout, archive, error)) {
        sfx_archive_free(archive);
        return 0;
    }
    if (archive->files == 0) {
        sfx_archive_free(archive);
        return sfx_fail(error, SFX_DAMAGED, L"The archive holds no files.");
    }
    return 1;
}

void sfx_archive_free(SfxArchive* archive) {
    for (uint32_t i = 0; i < archive->count; ++i) {
        free(archive->entries[i].path);
    }
    free(archive->entries);
    // With count 0 and entries NULL, a second call frees nothing.
    memset(archive, 0, sizeof *archive);
}
