#pragma once

#include <QString>

// The name under which a message's archive reaches the recipient, made from its subject.
class ArchiveName {
  public:
    // Keeps, in order, every "_", ASCII letter and digit of the text.
    static QString SafeArchiveName(const QString& text);
    // folder + the safe subject + ".zip"; a subject that leaves nothing gets a fresh unique
    // "sw" name instead, so two such messages never share an archive.
    static QString archivePath(const QString& folder, const QString& subject);
};
