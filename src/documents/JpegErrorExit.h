#pragma once

// jpeglib.h needs FILE and size_t declared first.
#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jpeglib.h>

// Where libjpeg jumps back to on an error, with the text it gave: its own handler would end
// the process. The manager comes first, so libjpeg's pointer to it is a pointer to the whole.
struct JpegErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];

    static void onError(j_common_ptr info) {
        auto* exit = reinterpret_cast<JpegErrorExit*>(info->err);
        (*info->err->format_message)(info, exit->message);
        std::longjmp(exit->jump, 1);
    }
};
