#pragma once

#include <stdint.h>
#include <windows.h>

// The extractor's own file, read at absolute offsets: the zip sits behind the program.
typedef struct SfxSource {
    HANDLE file;
    uint64_t size;
} SfxSource;

// Opens the file for reading; 0 when it cannot.
int sfx_source_open(SfxSource* source, const wchar_t* path);
void sfx_source_close(SfxSource* source);
// Reads exactly length bytes at offset; 0 when the file ends before or reading fails.
int sfx_source_read(const SfxSource* source, uint64_t offset, void* buffer, uint32_t length);
