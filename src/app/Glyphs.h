#pragma once

#include <QIcon>
#include <QString>

// Toolbar and tray pictures, drawn at run time so the program ships no image files.
namespace Glyphs {

// A small picture for the command with the given short name ("new", "save", "draw", ...).
QIcon icon(const QString& name);
// The program's own picture (tray, window, splash).
QIcon appIcon();

}  // namespace Glyphs
