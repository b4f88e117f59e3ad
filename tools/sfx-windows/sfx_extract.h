#pragma once

#include "sfx_archive.h"
#include "sfx_error.h"
#include "sfx_source.h"

// Writes every entry below target, an existing folder given as a full "\\?\" path, in the
// archive's order, and stops at the first failure. Each file is streamed into a temporary
// name and takes its own name only once its size and check sum match what the archive
// declares; nothing is ever overwritten.
int sfx_extract_all(const SfxSource* source, const SfxArchive* archive, const wchar_t* target,
                    SfxError* error);
