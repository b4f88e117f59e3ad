/*
 * Turns a raw zip entry name into a relative Windows path below the target folder, or refuses it.
 * sfx_name_make decodes the bytes with decode, turns backslashes into slashes, and runs
 * character_fault over the whole text. Only if that passes does check_components walk each
 * slash-separated piece through component_fault and is_device, and the first fault found wins.
 * check_components swaps each slash for a backslash as it passes the piece before it. On any
 * refusal the text is freed, so the caller gets either a fully checked path or none.
 */
#include "sfx_names.h"

#include <stdlib.h>
#include <windows.h>

// The upper half of code page 437, the zip format's default name encoding.
static const uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557,
    0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559,
    0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4,
    0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// Names Windows opens as devices whatever folder or extension they come with.
static const wchar_t* const kDevices[] = {
    L"CON",       L"PRN",       L"AUX",       L"NUL",       L"COM1",      L"COM2",
    L"COM3",      L"COM4",      L"COM5",      L"COM6",      L"COM7",      L"COM8",
    L"COM9",      L"LPT1",      L"LPT2",      L"LPT3",      L"LPT4",      L"LPT5",
    L"LPT6",      L"LPT7",      L"LPT8",      L"LPT9",      L"COM\u00B9", L"COM\u00B2",
    L"COM\u00B3", L"LPT\u00B9", L"LPT\u00B2", L"LPT\u00B3", L"CONIN$",    L"CONOUT$",
};

// kMaxComponent bounds one name and kMaxPath the whole relative path, both counted in UTF-16 units
// after decoding.
enum { kMaxComponent = 255, kMaxPath = 32000 };

// Returns a calloc'd, zero-terminated wide string, or NULL. UTF-8 is converted twice, first to
// size and then to fill. MB_ERR_INVALID_CHARS makes a malformed sequence fail instead of becoming
// a replacement character. A UTF-8 name of length 0 gives count 0 and so NULL, which the caller
// reports as invalid UTF-8.
static wchar_t* decode(const uint8_t* raw, uint16_t length, int utf8) {
    if (utf8) {
        const int count =
            MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (const char*)raw, length, NULL, 0);
        // The extra slot holds the terminator, since converting a counted input writes none.
        wchar_t* text = count > 0 ? calloc((size_t)count + 1, sizeof(wchar_t)) : NULL;
        if (text && MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, (const char*)raw, length,
                                        text, count) != count) {
            free(text);
            return NULL;
        }
        return text;
    }
    wchar_t* text = calloc((size_t)length + 1, sizeof(wchar_t));
    for (uint16_t i = 0; text && i < length; ++i) {
        // Bytes below 0x80 stay as they are. A higher byte indexes the table at byte minus 0x80,
        // so byte 0x82 reads kCp437High[2].
        text[i] = raw[i] < 0x80 ? raw[i] : kCp437High[raw[i] - 0x80];
    }
    return text;
}

// Only the stem is compared: the text before the first dot, minus trailing blanks. "con .txt" has
// stem "con" of length 3 and matches in any case. "console" has stem length 7 and matches no entry
// of that length.
static int is_device(const wchar_t* component, size_t length) {
    // Windows ignores the extension and blanks before it when it looks for a device.
    size_t stem = 0;
    while (stem < length && component[stem] != L'.') {
        ++stem;
    }
    while (stem > 0 && component[stem - 1] == L' ') {
        --stem;
    }
    for (size_t i = 0; i < sizeof kDevices / sizeof kDevices[0]; ++i) {
        if (wcslen(kDevices[i]) == stem && _wcsnicmp(component, kDevices[i], stem) == 0) {
            return 1;
        }
    }
    return 0;
}

// The order matters. Empty comes first so the [length - 1] reads below are safe. "." and ".." are
// tested before the trailing-dot rule so they get the parent-folder message.
static const wchar_t* component_fault(const wchar_t* component, size_t length) {
    if (length == 0) {
        return L"has an empty folder name";
    }
    if ((length == 1 && component[0] == L'.') ||
        (length == 2 && component[0] == L'.' && component[1] == L'.')) {
        return L"points to a parent folder";
    }
    if (length > kMaxComponent) {
        return L"is too long";
    }
    if (component[length - 1] == L'.' || component[length - 1] == L' ') {
        return L"ends in a dot or a blank";
    }
    if (is_device(component, length)) {
        return L"is a device name";
    }
    return NULL;
}

// Scans the whole path before it is split, so a bad character anywhere refuses the name. Refusing
// ':' also blocks "C:" prefixes. The loop stops before the terminator, so wcschr never matches the
// set's own terminating zero.
static const wchar_t* character_fault(const wchar_t* text) {
    for (const wchar_t* c = text; *c; ++c) {
        if (*c < 0x20 || *c == 0x7F) {
            return L"holds control characters";
        }
        if (*c == L':') {
            return L"names a drive or an alternate data stream";
        }
        if (wcschr(L"<>\"|?*", *c)) {
            return L"holds characters Windows does not allow in names";
        }
    }
    return NULL;
}

// Checks each component and turns '/' into '\'. The text is already free of backslashes.
static const wchar_t* check_components(wchar_t* text, int* is_folder) {
    // Only one trailing slash is cut. "pics/" becomes "pics" with is_folder 1. "pics//" leaves
    // "pics/", which then fails on an empty last piece. "/" alone becomes empty and reports "is
    // empty".
    size_t length = wcslen(text);
    *is_folder = length > 0 && text[length - 1] == L'/';
    if (*is_folder) {
        text[--length] = L'\0';
    }
    if (length == 0 || text[0] == L'/') {
        return length == 0 ? L"is empty" : L"is an absolute path";
    }
    if (length > kMaxPath) {
        return L"is too long";
    }
    // Each pass checks the piece up to the next slash. The last piece has no slash after it and
    // ends the loop with its own verdict, NULL when it passes.
    for (wchar_t* start = text;;) {
        wchar_t* end = wcschr(start, L'/');
        const size_t size = end ? (size_t)(end - start) : wcslen(start);
        const wchar_t* fault = component_fault(start, size);
        if (fault || !end) {
            return fault;
        }
        *end = L'\\';
        start = end + 1;
    }
}

// On success the caller owns name->path. On failure the error text is built from name->path before
// it is freed and set to NULL, so the caller frees nothing then.
int sfx_name_make(const uint8_t* raw, uint16_t length, int utf8, SfxName* name, SfxError* error) {
    name->path = decode(raw, length, utf8);
    if (!name->path) {
        return sfx_fail(error, SFX_DAMAGED, L"An entry name is not valid UTF-8.");
    }
    // Turning both separators into '/' first means check_components deals with only one kind.
    for (wchar_t* c = name->path; *c; ++c) {
        if (*c == L'\\') {
            *c = L'/';  // archives made on Windows may use either separator
        }
    }
    const wchar_t* fault = character_fault(name->path);
    if (!fault) {
        fault = check_components(name->path, &name->is_folder);
    }
    if (fault) {
        sfx_fail(error, SFX_DAMAGED,
                 L"The entry \"%ls\" %ls. It is refused so that nothing lands outside the "
                 L"folder.",
                 name->path, fault);
        free(name->path);
        name->path = NULL;
        return 0;
    }
    return 1;
}
