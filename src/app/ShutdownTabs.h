#pragma once

#include <QString>

// What the shutdown needs to know and do about the open image tabs.
class ShutdownTabs {
  public:
    virtual ~ShutdownTabs() = default;

    virtual int tabCount() const = 0;
    virtual bool isModified(int index) const = 0;
    virtual QString fileName(int index) const = 0;
    // Shows the main window when hidden and makes the tab the current one.
    virtual void showTab(int index) = 0;
    // Writes the tab's picture and comments; throws ShotwireError on failure.
    virtual void writeTab(int index, const QString& path) = 0;
    // Folder for saved documents, ending with '/'.
    virtual QString swFolder() const = 0;
    // Deletes the file and forgets it when the program made it and no save command kept it.
    virtual void dropWorkingFile(const QString& path) = 0;
};
