#pragma once

#include <stdint.h>
#include <wchar.h>

#include "sfx_error.h"

// An entry name made safe: a path relative to the target folder, components joined by '\',
// none of which Windows would read as anything but a plain name in that folder.
typedef struct SfxName {
    wchar_t* path;  // malloc'd; the caller frees it
    int is_folder;  // the entry only makes a folder
} SfxName;

// Decodes the raw name (UTF-8 when the zip says so, else code page 437) and checks it. A name
// that could reach outside the target folder or name a device is refused, never rewritten,
// so the archive is refused as a whole before anything is written. 0 and error on refusal.
int sfx_name_make(const uint8_t* raw, uint16_t length, int utf8, SfxName* name, SfxError* error);
