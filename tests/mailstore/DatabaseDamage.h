#pragma once

#include <QString>

// Overwrites bytes of a file in place, the way a failing disk or a stray write would.
void overwriteBytes(const QString& file, qint64 offset, qint64 count, char value);
