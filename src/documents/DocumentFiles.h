#pragma once

#include <QString>
#include <QStringList>

#include "documents/KeptJournal.h"

// Which document files the program may delete or move: those it made itself (grabs, the
// copies made when a tab is renamed) and that no save command has written since. A document
// the user loaded is never touched. Paths are compared as whole strings.
class DocumentFiles {
  public:
    QStringList WorkingFiles;
    QStringList KeptFiles;

    // Where kept paths are also noted for the next start; none by default.
    void setJournal(const KeptJournal& journal) { m_journal = journal; }
    const KeptJournal& journal() const { return m_journal; }
    // See KeptJournal::tidy.
    void tidyJournal(const QString& recoveryFolder) { m_journal.tidy(recoveryFolder); }

    // A document the program created.
    void addWorking(const QString& path);
    // A save command wrote the path: it is the user's from now on.
    void markKept(const QString& path);
    bool isWorking(const QString& path) const;
    bool isKept(const QString& path) const;
    // In WorkingFiles and not in KeptFiles.
    bool mayDelete(const QString& path) const;

    // Deletes the file when the rule allows it and forgets the path; a missing file is no
    // error. Returns whether the rule allowed it.
    bool deleteIfAllowed(const QString& path);
    // Gives a tab's document a new path: a working document is moved there, any other one
    // copied, replacing a file of that name. The new path becomes a working document. Failures
    // are not reported; the lists change as if the file operation had worked.
    void relocate(const QString& oldPath, const QString& newPath);
    // At exit: every working document that was not kept.
    void deleteWorkingFiles();

  private:
    KeptJournal m_journal;
};
