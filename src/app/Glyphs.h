#pragma once

#include <QIcon>
#include <QString>
#include <QStringList>

// Toolbar, menu and tray pictures. Each command takes the desktop theme's icon where the
// freedesktop naming has a fitting standard name, else our own drawing; our drawings ship in
// the program's resources, so it looks the same on a machine without any icon theme.
namespace Glyphs {

// The picture for the command with the given short name ("new", "save", "draw", ...).
// An unknown name gives a null icon, never a made-up one.
QIcon icon(const QString& name);
// The standard theme name tried first for a short name, or empty when none fits.
QString themeName(const QString& name);
// Where our own drawing of a short name lives in the resources.
QString ownPath(const QString& name);
// Every short name there is a picture for.
QStringList names();
// The program's own picture (tray, window, splash).
QIcon appIcon();

}  // namespace Glyphs
