#pragma once

#include <QString>
#include <QStringList>

// The documents in the program's temporary folder that a save command made the user's own
// ("Save image" keeps a grab under its working name there). Kept on disk, so the next start
// can tell a document the user kept from one that a crashed run left behind.
class KeptJournal {
  public:
    // file: the journal's path; an empty path keeps nothing.
    explicit KeptJournal(const QString& file = QString());

    void add(const QString& path);
    void remove(const QString& path);
    bool contains(const QString& path) const;
    // At an orderly end: only a kept document that is still there, in the journal's own folder
    // or in otherFolder (the recovery folder), can be mistaken for a crash's leftover; every
    // other path is dropped, and a journal left with none is removed.
    void tidy(const QString& otherFolder);

  private:
    QStringList read() const;
    void write(const QStringList& paths) const;

    QString m_file;
};
