#pragma once

#include <QString>

// What ending the program (a shutdown, or the restart into an updated version) needs of the open
// image tabs and their documents. The main window implements it over its pages.
class OpenTabs {
  public:
    virtual ~OpenTabs() = default;

    virtual int tabCount() const = 0;
    virtual bool isModified(int index) const = 0;
    virtual QString fileName(int index) const = 0;
    // Shows the main window when hidden and makes the tab the current one.
    virtual void showTab(int index) = 0;
    // Writes the tab's own picture and comments to the path, which is the user's from then on
    // (kept, no longer a working file). Throws ShotwireError on failure.
    virtual void writeTab(int index, const QString& path) = 0;
    // A document the program made itself (a grab) that no save command has kept.
    virtual bool isWorkingFile(const QString& path) const = 0;
    // Folder for saved documents, ending with '/'.
    virtual QString swFolder() const = 0;
    // Deletes the file and forgets it when the program made it and no save command kept it.
    virtual void dropWorkingFile(const QString& path) = 0;
};
