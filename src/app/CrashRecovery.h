#pragma once

#include <QString>
#include <QStringList>

class DocumentCommands;
class DocumentFiles;

// What a run that ended without cleaning up (killed, power lost, ended by a signal) left
// behind: the working documents in the temporary folder and the recovery copies of documents
// the user had loaded. The next start offers them back.
class CrashRecovery {
  public:
    // Why the last run left its work behind (see StopNote).
    enum class LastEnd { Crashed, Stopped };

    // The leftover documents: every ".sw" in the temporary folder, then in the recovery folder,
    // oldest first, that no save command kept.
    static QStringList findLeftovers(const QString& tempFolder, const QString& recoveryFolder,
                                     const DocumentFiles& files);
    // Removes the empty "sw*.bmp" names that tabs of a crashed run had reserved; returns how
    // many went.
    static int removeReservedNames(const QString& tempFolder);

    // The start-up question; a stop from outside is not called a crash.
    static QString question(int count, LastEnd lastEnd = LastEnd::Crashed);
    // Yes: reopens each document as a modified tab that stays a working document; a document
    // that cannot be read is reported and left where it is. Returns the number opened.
    static int reopen(const QStringList& documents, DocumentCommands& commands,
                      DocumentFiles& files);
    static void discard(const QStringList& documents);
};
