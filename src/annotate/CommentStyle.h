#pragma once

#include <QString>
#include <cstdint>

#include "util/ColorValue.h"

// The style a comment is drawn in: what the drawing settings hold for the next new comment,
// what the main window's drawing defaults copy, and what each comment keeps for itself.
struct CommentStyle {
    int PenWidth = 1;
    uint32_t LineColor = ColorValue::clBlack;
    uint32_t FontColor = ColorValue::clBlack;
    uint32_t FontBackgroundColor = ColorValue::clWhite;
    QString FontName;
    int FontSize = 10;

    bool operator==(const CommentStyle&) const = default;
};
