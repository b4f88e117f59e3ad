#pragma once

#include <wchar.h>

#include "sfx_error.h"

// The folder the files go to: as shown to the recipient, and as the "\\?\" path the files are
// written under, so long names work and Windows rewrites nothing in them.
typedef struct SfxTarget {
    wchar_t shown[32768];
    wchar_t path[32768];
    wchar_t parent[32768];  // beside the archive: its folder, with the name's stem and number
    wchar_t stem[256];
    int number;
} SfxTarget;

// A new folder beside the archive, named after it ("Shots.exe" gives "Shots", then
// "Shots (2)" and so on when that exists). Chosen, not yet made.
int sfx_target_beside(const wchar_t* archive, SfxTarget* target, SfxError* error);
// The folder the /D switch names, relative to the current folder when not absolute.
int sfx_target_given(const wchar_t* folder, SfxTarget* target, SfxError* error);
// Makes the folder. A folder beside the archive is new: when its name was taken since it was
// chosen, the next free name is used. A given folder may exist already.
int sfx_target_make(SfxTarget* target, int fresh, SfxError* error);
