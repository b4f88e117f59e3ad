// The self-extractor that travels in front of a zip: run on Windows, it asks once and
// unpacks the pictures into a new folder beside itself. /S asks nothing and shows no folder;
// /D=<folder> chooses the folder. The exit code is 0 only when every file came out whole.
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

#include "sfx_archive.h"
#include "sfx_error.h"
#include "sfx_extract.h"
#include "sfx_source.h"
#include "sfx_target.h"
#include "sfx_ui.h"

// kPathRoom sets the size of g_self and the buffers built around it, and is also the limit passed
// to GetModuleFileNameW.
enum { kPathRoom = 32768 };

// run zeroes this before parsing, so a missing switch leaves silent at 0 and folder at NULL.
typedef struct Options {
    int silent;
    const wchar_t* folder;  // from /D=, or NULL
} Options;

// The extractor's own full path, set once at the start of run. It is both the file the zip is read
// from and, through sfx_target_beside, the place the new folder goes beside.
static wchar_t g_self[kPathRoom];
// Shared by ask, unpack and run once the folder is chosen. Its four arrays take about 197,000
// bytes with 2-byte wchar_t.
static SfxTarget g_target;

// Starts at 1 to skip the program path that CommandLineToArgvW puts first. Switches match in any
// case. A repeated /D= keeps the last one, and a bare "/D=" with nothing after it falls to the
// unknown-switch error.
static int read_options(int count, wchar_t** words, Options* options, SfxError* error) {
    for (int i = 1; i < count; ++i) {
        const wchar_t* word = words[i];
        if (_wcsicmp(word, L"/S") == 0) {
            options->silent = 1;
        } else if (_wcsnicmp(word, L"/D=", 3) == 0 && word[3] != L'\0') {
            // Points into words, which wWinMain frees only after run returns.
            options->folder = word + 3;
        } else {
            return sfx_fail(error, SFX_USAGE,
                            L"Unknown switch \"%ls\". Use /S to extract without questions and "
                            L"/D=<folder> to choose the folder.",
                            word);
        }
    }
    return 1;
}

static const wchar_t* file_name(const wchar_t* path) {
    const wchar_t* slash = wcsrchr(path, L'\\');
    return slash ? slash + 1 : path;
}

static int ask(const SfxArchive* archive, SfxError* error) {
    wchar_t question[kPathRoom + 64];
    // One slot is held back and set by hand, since _snwprintf writes no terminator when the text
    // fills the count.
    _snwprintf(question, sizeof question / sizeof question[0] - 1, L"Extract %lu %ls to %ls?",
               (unsigned long)archive->files, archive->files == 1 ? L"picture" : L"pictures",
               g_target.shown);
    question[sizeof question / sizeof question[0] - 1] = L'\0';
    // Declining sets SFX_DECLINED with empty text, so tell shows nothing but the exit code is
    // still that code.
    return sfx_ask(question) ? 1 : sfx_fail(error, SFX_DECLINED, L"");
}

static int unpack(const SfxSource* source, const Options* options, SfxError* error) {
    SfxArchive archive;
    if (!sfx_archive_open(source, &archive, error)) {
        return 0;
    }
    // The && chain fixes the order: choose the folder, ask, make it, then extract. Each step runs
    // only when the one before it succeeded, so a No leaves no folder behind. fresh is 1 only
    // without /D=, so only a given folder may already exist.
    const int ok = (options->folder ? sfx_target_given(options->folder, &g_target, error)
                                    : sfx_target_beside(g_self, &g_target, error)) &&
                   ask(&archive, error) && sfx_target_make(&g_target, !options->folder, error) &&
                   sfx_extract_all(source, &archive, g_target.path, error);
    sfx_archive_free(&archive);
    return ok;
}

static int run(int count, wchar_t** words, SfxError* error) {
    Options options = {0, NULL};
    // GetModuleFileNameW returns the full buffer size when it truncates, so a length equal to
    // kPathRoom counts as failure.
    const DWORD length = GetModuleFileNameW(NULL, g_self, kPathRoom);
    if (length == 0 || length >= kPathRoom) {
        return sfx_fail(error, SFX_DAMAGED, L"Cannot find the extractor's own file.");
    }
    const int read = read_options(count, words, &options, error);
    // The UI starts before the parse result is checked, so a usage error is shown too. Silent is
    // set only if /S came before the bad word: "/X /S" stops at /X and shows a box.
    sfx_ui_start(file_name(g_self), options.silent);
    if (!read) {
        return 0;
    }
    SfxSource source;
    if (!sfx_source_open(&source, g_self)) {
        return sfx_fail(error, SFX_DAMAGED, L"Cannot read \"%ls\".", g_self);
    }
    const int ok = unpack(&source, &options, error);
    sfx_source_close(&source);
    // Failing to open the folder is an error of its own, raised after the files are already
    // written.
    if (ok && !sfx_show_folder(g_target.shown)) {
        return sfx_fail(error, SFX_NO_EXPLORER,
                        L"The pictures are in \"%ls\", but the folder "
                        L"could not be opened.",
                        g_target.shown);
    }
    return ok;
}

static void tell(const SfxError* error) {
    if (error->code == SFX_DECLINED) {
        return;  // the recipient's own choice needs no message
    }
    wchar_t text[sizeof error->text / sizeof error->text[0] + kPathRoom];
    // Only damage and write failures add the note that nothing further was written.
    const wchar_t* after = error->code == SFX_DAMAGED || error->code == SFX_WRITE_FAILED
                               ? L"\n\nNothing further was written."
                               : L"";
    _snwprintf(text, sizeof text / sizeof text[0] - 1, L"%ls cannot be extracted.\n\n%ls%ls",
               g_self, error->text, after);
    text[sizeof text / sizeof text[0] - 1] = L'\0';
    // Usage and Explorer messages are shown bare, without the "cannot be extracted" frame built
    // above.
    sfx_tell(error->code == SFX_NO_EXPLORER || error->code == SFX_USAGE ? error->text : text);
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, PWSTR line, int show) {
    (void)instance;
    (void)previous;
    (void)line;
    (void)show;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(GetCommandLineW(), &count);
    SfxError error = {SFX_OK, L""};
    // When words is NULL, run is never called and the failure is reported as a usage error.
    if (!words || !run(count, words, &error)) {
        if (!words) {
            sfx_fail(&error, SFX_USAGE, L"Cannot read the command line.");
        }
        tell(&error);
        // The error code itself is the exit code.
        return error.code;
    }
    LocalFree(words);
    return SFX_OK;
}
