/*
 * Picks and creates the folder the files go to. sfx_target_beside splits the extractor's path into
 * its folder and stem, and choose tries "stem", "stem (2)", "stem (3)" and so on, keeping the
 * first whose "\\?\" form does not exist. sfx_target_given takes the /D folder made absolute, with
 * number 0. Both leave shown and path filled, and later code uses path for files and shown for
 * messages. sfx_target_make must come next: a fresh folder moves on to the next number if its name
 * was taken in the meantime, while a given one may exist and gets its parents made.
 */
#include "sfx_target.h"

#include <windows.h>
// windows.h first: shlobj.h needs its types.
#include <shlobj.h>

// kMaxTries caps the numbering: choose's last try is number 999.
enum { kRoom = 32768, kStemRoom = 256, kMaxTries = 1000 };

static void set_path(SfxTarget* target) {
    const wchar_t* full = target->shown;
    // A path already in "\\?\" form is kept. "\\server\share" becomes "\\?\UNC\server\share". Any
    // other path, such as "C:\x", becomes "\\?\C:\x".
    if (wcsncmp(full, L"\\\\?\\", 4) == 0) {
        _snwprintf(target->path, kRoom - 1, L"%ls", full);
    } else if (wcsncmp(full, L"\\\\", 2) == 0) {
        _snwprintf(target->path, kRoom - 1, L"\\\\?\\UNC\\%ls", full + 2);
    } else {
        _snwprintf(target->path, kRoom - 1, L"\\\\?\\%ls", full);
    }
    target->path[kRoom - 1] = L'\0';
}

// The archive's folder and its name without the extension, or "Pictures" when that is empty.
static void split(const wchar_t* archive, SfxTarget* target) {
    const wchar_t* name = wcsrchr(archive, L'\\');
    name = name ? name + 1 : archive;
    // The copy runs up to and including the last backslash, so parent ends in '\' and choose can
    // append the stem directly.
    _snwprintf(target->parent, kRoom - 1, L"%.*ls", (int)(name - archive), archive);
    target->parent[kRoom - 1] = L'\0';
    const wchar_t* dot = wcsrchr(name, L'.');
    // A leading dot is not taken as an extension: ".exe" keeps the stem ".exe", while "Shots.exe"
    // gives "Shots".
    const size_t length = dot && dot != name ? (size_t)(dot - name) : wcslen(name);
    _snwprintf(target->stem, kStemRoom - 1, L"%.*ls", (int)length, name);
    target->stem[kStemRoom - 1] = L'\0';
    if (target->stem[0] == L'\0') {
        wcscpy(target->stem, L"Pictures");
    }
}

// Names the target after the first number from `from` on whose folder does not exist.
static int choose(SfxTarget* target, int from) {
    for (target->number = from; target->number < kMaxTries; ++target->number) {
        // Number 1 gets no suffix, so the first try is the plain stem and the numbered names start
        // at 2.
        if (target->number == 1) {
            _snwprintf(target->shown, kRoom - 1, L"%ls%ls", target->parent, target->stem);
        } else {
            _snwprintf(target->shown, kRoom - 1, L"%ls%ls (%d)", target->parent, target->stem,
                       target->number);
        }
        target->shown[kRoom - 1] = L'\0';
        set_path(target);
        // Any failure to read attributes is taken as free. make_fresh handles a name that turns
        // out to be taken.
        if (GetFileAttributesW(target->path) == INVALID_FILE_ATTRIBUTES) {
            return 1;
        }
    }
    return 0;
}

int sfx_target_beside(const wchar_t* archive, SfxTarget* target, SfxError* error) {
    split(archive, target);
    if (!choose(target, 1)) {
        return sfx_fail(error, SFX_WRITE_FAILED, L"Cannot find a free folder name beside \"%ls\".",
                        archive);
    }
    return 1;
}

int sfx_target_given(const wchar_t* folder, SfxTarget* target, SfxError* error) {
    // GetFullPathNameW returns the needed size when the buffer is too small, so length >= kRoom is
    // refused.
    const DWORD length = GetFullPathNameW(folder, kRoom, target->shown, NULL);
    if (length == 0 || length >= kRoom) {
        return sfx_fail(error, SFX_USAGE, L"The folder \"%ls\" is not a valid path.", folder);
    }
    set_path(target);
    target->number = 0;
    return 1;
}

static int fail_make(const SfxTarget* target, SfxError* error) {
    return sfx_fail(error, SFX_WRITE_FAILED, L"Cannot make the folder \"%ls\" (Windows error %lu).",
                    target->shown, (unsigned long)GetLastError());
}

static int make_fresh(SfxTarget* target, SfxError* error) {
    // This loops because a newly chosen name can itself be taken before CreateDirectoryW reaches
    // it.
    while (!CreateDirectoryW(target->path, NULL)) {
        // Taken since it was chosen: the next free number.
        if (GetLastError() != ERROR_ALREADY_EXISTS || !choose(target, target->number + 1)) {
            return fail_make(target, error);
        }
    }
    return 1;
}

int sfx_target_make(SfxTarget* target, int fresh, SfxError* error) {
    if (fresh) {
        return make_fresh(target, error);
    }
    // SHCreateDirectoryExW gets shown, not path, and makes missing parents. An existing folder is
    // accepted, and the attribute check below rejects a file standing under that name.
    const int status = SHCreateDirectoryExW(NULL, target->shown, NULL);
    if (status != ERROR_SUCCESS && status != ERROR_ALREADY_EXISTS) {
        // This makes fail_make quote the shell's status as the Windows error.
        SetLastError((DWORD)status);
        return fail_make(target, error);
    }
    const DWORD attributes = GetFileAttributesW(target->path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        return fail_make(target, error);
    }
    return 1;
}
