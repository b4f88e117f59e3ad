#pragma once

#include <QString>

// Path and file-name helpers shared by all subsystems. Paths use '/' as separator.
namespace Paths {

// The path with a separator appended when its last character is not one; "" stays "".
QString IncludeBackslash(const QString& path);

// Size in bytes of the file, or -1 when there is none.
qint64 FileSizeOf(const QString& path);

// The name with the text after its last dot (not a dot in the first position) replaced.
QString ReplaceExtension(const QString& name, const QString& extension);

// Reduces untrusted text to a bare file name: no folders, no "." or "..", no control
// characters. Returns "" when nothing usable is left.
QString BareFileName(const QString& name);

}  // namespace Paths
