#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

#include "viewer/ArchiveBuffer.h"

#include "viewer/ZipInMemory.h"

// One possible picture of a message: an attachment's bytes, or an entry of an archive whose
// bytes are shared by all its entries.
struct ImageCandidate {
    QString name;
    QByteArray container;
    bool inArchive = false;
    ZipInMemory::Entry entry;
    // Keeps the archive's memory, which container only views.
    std::shared_ptr<const ArchiveBuffer> keeper;
};
