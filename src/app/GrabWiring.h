#pragma once

#include <QImage>
#include <QString>

#include "capture/GrabTarget.h"

class DocumentFiles;
class TImagePages;

// A grab's destination in the running program: the pages for the count and the new tab, the
// document files for WorkingFiles, the private temporary folder for the document.
class GrabWiring : public GrabTarget {
  public:
    // Neither is owned; both must outlive this object. An empty folder means the program's
    // temporary folder.
    GrabWiring(TImagePages& pages, DocumentFiles& files, QString folder = QString());

    // Readies the document encoder in the background for pictures of the desktop's size, so
    // that the first grab after the start is as quick as the ones after it.
    void prepareForGrabs();

    int pageCount() const override;
    QString folder() const override;
    void writeCaptureDocument(const QString& name, const QImage& picture, int quality) override;
    void addWorkingFile(const QString& name) override;
    void openCaptureDocument(const QString& name, const QImage& picture) override;

  private:
    TImagePages& m_pages;
    DocumentFiles& m_files;
    QString m_folder;
};
