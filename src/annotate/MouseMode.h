#pragma once

// What a press on a picture does: draw a new comment, move and re-aim comments, or select an
// area to crop.
enum class MouseMode { Draw = 0, Move = 1, Crop = 2 };
