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

  private:
    QStringList read() const;
    void write(const QStringList& paths) const;

    QString m_file;
};
