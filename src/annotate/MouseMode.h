#pragma once

// What a press on a picture does: draw a new comment, move and re-aim comments, select an
// area to crop, or span an area to redact.
enum class MouseMode { Draw = 0, Move = 1, Crop = 2, Redact = 3 };
