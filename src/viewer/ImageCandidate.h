#pragma once

#include <QByteArray>
#include <QString>

#include "viewer/ZipInMemory.h"

// One possible picture of a message: an attachment's bytes, or an entry of an archive whose
// bytes are shared by all its entries.
struct ImageCandidate {
    QString name;
    QByteArray container;
    bool inArchive = false;
    ZipInMemory::Entry entry;
};
