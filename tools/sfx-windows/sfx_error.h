#pragma once

#include <wchar.h>

// Exit codes, so that scripts running the extractor with /S can tell what went wrong.
enum {
    SFX_OK = 0,
    SFX_DAMAGED = 1,       // the archive is damaged, unsafe or uses what this stub cannot read
    SFX_WRITE_FAILED = 2,  // a folder or file could not be written
    SFX_DECLINED = 3,      // the recipient answered No
    SFX_USAGE = 4,         // an unknown switch
    SFX_NO_EXPLORER = 5,   // the files are out, but the folder could not be shown
};

// What went wrong, in words for the recipient, with the exit code it ends with.
typedef struct SfxError {
    int code;
    wchar_t text[1024];
} SfxError;

// Records the failure (printf-style, %ls for wide strings) and returns 0, so callers can
// write `return sfx_fail(...)`.
int sfx_fail(SfxError* error, int code, const wchar_t* format, ...);
