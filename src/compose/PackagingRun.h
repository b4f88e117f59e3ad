#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <memory>

#include "compose/ImagePackaging.h"

class QTemporaryDir;
class Settings;
class TImagePages;
class TImageTab;
class WaitCursor;

// One packing of the tabs' pictures, as the send command and "Zip All" both run it: the
// request made from the tabs, a private folder for the files, the worker and its watcher,
// the wait cursor and the busy flag. The commands only aim the result and tell the outcome.
class PackagingRun : public QObject {
    Q_OBJECT
  public:
    enum class Tabs { All, Current };
    enum class Format { Jpegs, Zip, SelfExtracting };

    // The stored "Format": 0 JPEGs, 1 a zip, 2 a self-extracting file; 3 ("Viewer") attaches
    // a zip.
    static Format formatOfSetting(int format);

    // The private folders are named folderPrefix + "-XXXXXX".
    PackagingRun(TImagePages& pages, const Settings& settings, const QString& folderPrefix,
                 QObject* parent = nullptr);
    ~PackagingRun() override;

    // Where "ztv_zip.sfx" is looked for: the program's folder unless set.
    void setStubFolder(const QString& folder) { m_stubFolder = folder; }
    // The private folders are made inside this one: the program's temporary folder unless set.
    void setTempFolder(const QString& folder) { m_tempFolder = folder; }
    // The temporary folder with a trailing separator.
    QString tempFolder() const;
    QString stubPath() const;
    bool isBusy() const { return m_busy; }

    // The pictures of the chosen tabs, each JPEG named after the tab's `name` (made
    // distinct), at the JPEG quality of the settings; no pictures when there is no such tab.
    PackagingRequest requestFromTabs(Tabs tabs, QString TImageTab::*name) const;

    // Busy from here on: the private folder becomes request.folder. Its error text when it
    // could not be made, empty otherwise; either way close() ends the run.
    QString open(PackagingRequest& request);
    // The worker packs with the wait cursor up; packed() follows.
    void start(const PackagingRequest& request);
    // The folder with whatever is left in it, the cursor and the busy flag go.
    void close();

  signals:
    void progress(int percent);
    void packed(const PackagingResult& result);
    void busyChanged(bool busy);

  private:
    void finished();
    void setBusy(bool busy);

    TImagePages& m_pages;
    const Settings& m_settings;
    QString m_folderPrefix;
    QString m_stubFolder;
    QString m_tempFolder;
    ImagePackaging m_packaging;
    QFutureWatcher<PackagingResult> m_watcher;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<WaitCursor> m_cursor;
    bool m_busy = false;
};
