#pragma once

#include <QString>

class ReplaceFileSystem;

// Puts a checked new program file in place of the running one: the new file is written beside
// the program first, so a folder the user cannot write to is found before anything changes;
// then the old file is kept as "<name>.old" and the new one renamed over the program in one
// step. Linux lets a running program's file be renamed over; the running process keeps its
// old copy open until it ends.
class SelfReplacement {
  public:
    SelfReplacement(const QString& programPath, ReplaceFileSystem& files);

    // Writes the new program beside the running one; empty on success, else the user's message.
    QString prepare(const QString& newProgram);
    // Keeps the old program and moves the prepared one in its place; empty on success.
    QString commit();
    // Removes a prepared file that will not be used.
    void discard();
    // Starts the program file once the process `waitFor` has ended, so the new instance does
    // not find the old one still running and hand itself over to it. False when the process
    // is not named by a real process ID or the waiting could not start.
    bool startAfterExit(qint64 waitFor) const;

    QString programPath() const { return m_program; }
    QString keptPath() const;
    QString preparedPath() const;

  private:
    QString m_program;
    ReplaceFileSystem& m_files;
    bool m_prepared = false;
};
