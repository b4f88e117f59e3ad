#pragma once

#include "annotate/CommentStyle.h"
#include "settings/SettingsValues.h"

// The Properties dialog and the drawing code each name the six style values their own way.
namespace StyleConversion {

inline CommentStyle toComment(const DrawingStyle& d) {
    return {d.penWidth, d.lineColor, d.fontColor, d.fontBackgroundColor, d.fontName, d.fontSize};
}

inline DrawingStyle toDrawing(const CommentStyle& c) {
    return {c.PenWidth, c.LineColor, c.FontColor, c.FontBackgroundColor, c.FontName, c.FontSize};
}

}  // namespace StyleConversion
