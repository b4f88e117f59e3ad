/*
 * Formats a failure message into the error's fixed buffer, adding the terminator itself since
 * truncation can leave none, and records the exit code.
 */
#include "sfx_error.h"

#include <stdarg.h>
#include <stdio.h>

int sfx_fail(SfxError* error, int code, const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const size_t room = sizeof error->text / sizeof error->text[0];
    _vsnwprintf(error->text, room - 1, format, args);
    error->text[room - 1] = L'\0';
    va_end(args);
    error->code = code;
    return 0;
}
