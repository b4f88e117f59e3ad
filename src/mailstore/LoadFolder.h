#pragma once

#include <QString>

// The private folder one loadMessage writes its temporary attachments into, inside the
// program's temporary folder. Two messages loaded at once that carry attachments of the same
// name each get their own folder, so neither overwrites the other's file.
class LoadFolder {
  public:
    // Makes a fresh folder (mode 0700) below base; throws ShotwireError when it cannot.
    static QString make(const QString& base);
    // Removes the folder when it is one of ours and nothing is left in it.
    static void removeIfEmpty(const QString& folder);
    // A path in the folder for an untrusted stored name: reduced to a bare file name, and made
    // unique when the folder already holds that name.
    static QString fileFor(const QString& folder, const QString& storedName);

  private:
    static constexpr const char* kPrefix = "mail-";
};
