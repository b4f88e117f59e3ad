/*
 * Routes every message and question either to message boxes or, under /S, to the standard error
 * stream with an automatic yes. sfx_ui_start must run first: it sets the caption and the silent
 * flag that all the other calls read. The caption pointer is kept, not copied, so its text must
 * outlive those calls.
 */
#include "sfx_ui.h"

#include <stdlib.h>
#include <windows.h>
// windows.h first: shellapi.h needs its types.
#include <shellapi.h>

static const wchar_t* g_caption = L"";
static int g_silent = 0;

void sfx_ui_start(const wchar_t* caption, int silent) {
    g_caption = caption;
    g_silent = silent;
}

static void write_error_stream(const wchar_t* text) {
    HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    if (stream == NULL || stream == INVALID_HANDLE_VALUE) {
        return;  // started without one, as a program from Explorer is: the exit code tells
    }
    // The size for -1 counts the terminator. Its byte is replaced by '\n', so each message ends a
    // line and no zero byte is written.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, NULL, 0, NULL, NULL);
    char* bytes = size > 0 ? malloc((size_t)size + 1) : NULL;
    if (bytes && WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes, size, NULL, NULL) == size) {
        bytes[size - 1] = '\n';
        DWORD put = 0;
        WriteFile(stream, bytes, (DWORD)size, &put, NULL);
    }
    free(bytes);
}

void sfx_tell(const wchar_t* text) {
    if (g_silent) {
        write_error_stream(text);
    } else {
        MessageBoxW(NULL, text, g_caption, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
    }
}

int sfx_ask(const wchar_t* question) {
    return g_silent || MessageBoxW(NULL, question, g_caption,
                                   MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) == IDYES;
}

int sfx_show_folder(const wchar_t* folder) {
    if (g_silent) {
        return 1;
    }
    // ShellExecute answers with a number above 32 when it succeeded.
    return (INT_PTR)ShellExecuteW(NULL, L"open", folder, NULL, NULL, SW_SHOWNORMAL) > 32;
}
