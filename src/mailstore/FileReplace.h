#pragma once

#include <QString>

// Renames from over to in one step: a crash leaves either the old file or the new one under
// the name, never neither. False when the rename failed (from is then left as it was), with
// the system's reason in *reason when one is given.
bool replaceFile(const QString& from, const QString& to, QString* reason = nullptr);
