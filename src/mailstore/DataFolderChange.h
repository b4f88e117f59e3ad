#pragma once

#include <QString>

class TSWDM;

// Moves the mail database to the folder typed in the Properties dialog's "Data path:" edit.
// A folder that already holds a sound database is simply used; otherwise the user may copy
// the database there. Afterwards "DataPath" names the folder the database is connected to,
// whatever happened.
class DataFolderChange {
  public:
    explicit DataFolderChange(TSWDM& dm);

    // Throws ShotwireError when the database opens neither in the new folder nor in the old
    // one; the rest of the dialog's OK processing is then skipped.
    void changeDataFolder(const QString& newFolder);

    // Writes a consistent copy of the open database over the database file of a folder. When
    // that fails, throws ShotwireError saying where and why, and no part of the copy is left.
    static void copyDatabase(TSWDM& dm, const QString& toFolder);

  private:
    void returnTo(const QString& folder);
    bool askToCopy();
    // Copies the database there, or tells the user why it could not; true when copied.
    bool copyTo(const QString& folder);
    bool startFresh(const QString& folder);
    void cannotOpen();
    void writeDataPath();
    // Throws ShotwireError (and removes freshCopy) when the record cannot be copied.
    static void copyDeliveredLedger(const QString& fromFolder, const QString& toFolder,
                                    const QString& freshCopy);

    TSWDM& m_dm;
};
