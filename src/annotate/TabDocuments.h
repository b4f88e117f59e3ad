#pragma once

#include <QString>

class TImageTab;

// The documents behind the tabs, as the pages need them when a tab goes away or is renamed.
// The load and save commands implement it; they know the working and kept documents.
class TabDocuments {
  public:
    virtual ~TabDocuments() = default;

    // A tab is going away: its document is deleted when the deletion rule allows it.
    virtual void discardDocument(TImageTab& tab) = 0;
    // The tab is renamed to newPath: its document is moved or copied there and its FileName
    // set. False when the name is refused; nothing has changed then.
    virtual bool renameDocument(TImageTab& tab, const QString& newPath) = 0;
};
