#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class DocumentFiles;
class Settings;
class TImagePages;
class TImageTab;

// Keeps the unsaved state of every modified tab on disk, so that no way of ending the program
// loses a drawn callout. A document the program made itself is written into its own working
// file; a document the user loaded is never overwritten without the user's word, so its
// unsaved state goes to a recovery copy in the recovery folder instead.
class WorkSafe {
  public:
    WorkSafe(TImagePages& pages, DocumentFiles& files, const Settings& settings,
             const QString& recoveryFolder);

    // Writes each modified tab whose picture or comments changed since its last write, and
    // removes the recovery copies of tabs that were saved or closed since. Returns the paths
    // written. Failures are reported in `failures` (one line each) and do not stop the rest.
    QStringList keepModified(QStringList* failures = nullptr);
    // The working documents of modified tabs, which the exit must leave on disk.
    QStringList modifiedWorkingFiles() const;
    // At an orderly end every question was answered: the recovery copies are not needed.
    void dropRecoveryCopies();

    QString recoveryFolder() const { return m_folder; }
    // The recovery folder of this user: Shotwire's folder in the XDG state folder.
    static QString defaultRecoveryFolder();

  private:
    struct Written {
        QString path;
        size_t fingerprint = 0;
    };

    QString targetFor(const TImageTab& tab);
    QString newRecoveryPath(const TImageTab& tab) const;
    void dropStaleCopies();
    static size_t fingerprintOf(const TImageTab& tab);

    TImagePages& m_pages;
    DocumentFiles& m_files;
    const Settings& m_settings;
    QString m_folder;
    QHash<const TImageTab*, Written> m_written;
    QHash<const TImageTab*, QString> m_copies;  // recovery copies made this run
};
