#pragma once

#include <stdint.h>

#include "sfx_error.h"
#include "sfx_source.h"

// One entry, checked: its data lies inside the file, before the central directory.
typedef struct SfxEntry {
    wchar_t* path;  // safe relative path (see sfx_names.h)
    int is_folder;
    uint16_t method;  // 0 stored, 8 deflated
    uint16_t dos_time;
    uint16_t dos_date;
    uint32_t crc;
    uint32_t packed_size;  // bytes in the file
    uint32_t size;         // bytes once extracted
    uint64_t data_offset;  // absolute, in the extractor's own file
} SfxEntry;

typedef struct SfxArchive {
    SfxEntry* entries;
    uint32_t count;
    uint32_t files;  // entries that are files, not folders
} SfxArchive;

// Finds the zip at the end of the source and checks every entry before anything is written:
// a damaged, encrypted, Zip64 or unsafe archive is refused as a whole. The entries' offsets
// may count from the start of the file or from the start of the zip.
int sfx_archive_open(const SfxSource* source, SfxArchive* archive, SfxError* error);
void sfx_archive_free(SfxArchive* archive);
