#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "compose/PackagingRun.h"

class Prompts;
class Settings;
class TImagePages;

// "Zip All": every image tab as a JPEG, packed into a zip or a self-extracting file that the
// user names. The documents are neither changed nor marked saved.
class ZipAllCommand : public QObject {
    Q_OBJECT
  public:
    ZipAllCommand(TImagePages& pages, Settings& settings, Prompts& prompts,
                  QObject* parent = nullptr);
    ~ZipAllCommand() override;

    void setStubFolder(const QString& folder) { m_run.setStubFolder(folder); }
    void setTempFolder(const QString& folder) { m_run.setTempFolder(folder); }
    bool isRunning() const { return m_run.isBusy(); }

    void zipAllImages();
    // Asked when the archive to make exists already; true on Yes.
    bool confirmOverwrite(const QString& fileName);

  signals:
    void progress(int percent);
    // The command ended; true when the archive was made.
    void finished(bool made);

  private:
    std::optional<PackagingRun::Format> chooseArchive(QString& chosen);
    void packed(const PackagingResult& result);
    void cleanUp();

    TImagePages& m_pages;
    Prompts& m_prompts;
    QString m_tempZip;
    PackagingRun m_run;
};
