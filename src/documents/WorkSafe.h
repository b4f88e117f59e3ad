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

    enum class When { Now, Settled };

    // Writes each modified tab whose picture or comments changed since its last write, and
    // removes the recovery copies of tabs that were saved or closed since. With Settled, a tab
    // still changing since the last look (a callout being dragged) waits for the next look.
    // Returns the paths written. Failures are reported in `failures` (one line each) and do
    // not stop the rest.
    QStringList keepModified(When when = When::Now, QStringList* failures = nullptr);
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
        size_t lastSeen = 0;
        qint64 pictureKey = 0;
        QByteArray jpeg;  // the picture as last written: comment changes need no new encoding
    };

    void write(const TImageTab& tab, Written& written, size_t fingerprint);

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
