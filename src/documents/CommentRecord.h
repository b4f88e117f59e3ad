#pragma once

#include <QString>
#include <cstdint>

// The stored part of one comment as a document holds it; the drawing geometry is derived again
// when the comment is built from it.
struct CommentRecord {
    int32_t TipX = 0;
    int32_t TipY = 0;
    int32_t TextX = 0;
    int32_t TextY = 0;
    int32_t PenWidth = 1;
    QString Text;
    QString FontName;
    int32_t FontSize = 0;
    uint32_t FontColor = 0;
    uint32_t LineColor = 0;
    uint32_t FontBackgroundColor = 0;

    bool operator==(const CommentRecord&) const = default;
};
