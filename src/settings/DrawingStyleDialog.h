#pragma once

#include <optional>

#include "util/CommentStyle.h"

// The Properties dialog with only its Drawing page, as the comment commands and the comment
// editor open it.
class DrawingStyleDialog {
  public:
    virtual ~DrawingStyleDialog() = default;

    // Shows the page with `style`, or with the drawing settings when none is given. True on OK;
    // the settings then hold the page's choices.
    virtual bool editDrawingStyle(const std::optional<CommentStyle>& style) = 0;
};
