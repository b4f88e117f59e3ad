#pragma once

#include <QString>
#include <cstdint>

#include "util/CommentStyle.h"

// The stored part of one comment as a document holds it; the drawing geometry is derived again
// when the comment is built from it.
struct CommentRecord {
    int32_t TipX = 0;
    int32_t TipY = 0;
    int32_t TextX = 0;
    int32_t TextY = 0;
    QString Text;
    CommentStyle Style;

    bool operator==(const CommentRecord&) const = default;
};
