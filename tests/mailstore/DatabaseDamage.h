#pragma once

#include <QByteArray>
#include <QString>

// Overwrites bytes of a file in place, the way a failing disk or a stray write would.
void overwriteBytes(const QString& file, qint64 offset, qint64 count, char value);
// Overwrites bytes of a file in place with noise that is the same for the same seed.
void writeNoise(const QString& file, qint64 offset, qint64 count, int seed);
// The page size a database file's header gives.
qint64 pageSizeOf(const QString& file);
// Makes the header of a file cut short claim the whole pages it still has, as SQLite needs to
// read it at all.
void claimWholePages(const QString& file);
