#pragma once

#include <QString>
#include <cstdint>

#include "util/ColorValue.h"

// The look of a callout: what each comment keeps for itself, what the drawing settings hold for
// the next new comment, and what a document stores beside the comment's text.
struct CommentStyle {
    int penWidth = 1;  // pixels
    uint32_t lineColor = ColorValue::clBlack;
    uint32_t fontColor = ColorValue::clBlack;
    uint32_t fontBackgroundColor = ColorValue::clWhite;
    QString fontName;
    int fontSize = 10;

    bool operator==(const CommentStyle&) const = default;
};
