#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

#include "compose/ImagePackaging.h"

class Prompts;
class QTemporaryDir;
class Settings;
class TImagePages;
class WaitCursor;

// "Zip All": every image tab as a JPEG, packed into a zip or a self-extracting file that the
// user names. The documents are neither changed nor marked saved.
class ZipAllCommand : public QObject {
    Q_OBJECT
  public:
    ZipAllCommand(TImagePages& pages, Settings& settings, Prompts& prompts,
                  QObject* parent = nullptr);
    ~ZipAllCommand() override;

    void setStubFolder(const QString& folder) { m_stubFolder = folder; }
    void setTempFolder(const QString& folder) { m_tempFolder = folder; }
    bool isRunning() const { return m_running; }

    void zipAllImages();
    // Asked when the archive to make exists already; true on Yes.
    bool sfxStubExists(const QString& fileName);

  signals:
    void progress(int percent);
    // The command ended; true when the archive was made.
    void finished(bool made);

  private:
    QString tempFolder() const;
    void packed();
    void cleanUp();

    TImagePages& m_pages;
    Settings& m_settings;
    Prompts& m_prompts;
    QString m_stubFolder;
    QString m_tempFolder;
    QString m_tempZip;
    ImagePackaging m_packaging;
    QFutureWatcher<PackagingResult> m_watcher;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<WaitCursor> m_cursor;
    bool m_running = false;
};
