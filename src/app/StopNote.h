#pragma once

#include <QString>

// Tells the next start why the last run left unsaved work on disk. A run stopped from outside
// (a signal, a desktop session that ended without questions) keeps that work on purpose and
// leaves this note in the private temporary folder; work found without it was left by a crash.
class StopNote {
  public:
    // folder: the private temporary folder, ending with '/' or not.
    explicit StopNote(const QString& folder);

    // False when the note could not be written (the next start then speaks of a crash).
    bool write() const;
    // Whether the last run left the note. The note goes at once, so that a crash of this run
    // is not taken for a stop.
    bool take() const;

    static constexpr const char* kFileName = "stopped.note";

  private:
    QString m_file;
};
