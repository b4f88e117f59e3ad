#pragma once

#include <QImage>
#include <QString>

#include "capture/GrabTarget.h"

class DocumentFiles;
class TImagePages;

// Where the benchmark's grabs go: the document written to the folder, a new current tab showing
// the grabbed pixels, as the running program's wiring does it, without the whole program.
class BenchGrabTarget : public GrabTarget {
  public:
    BenchGrabTarget(TImagePages& pages, DocumentFiles& files, QString folder);

    int pageCount() const override;
    QString folder() const override { return m_folder; }
    void writeCaptureDocument(const QString& name, const QImage& picture, int quality) override;
    void addWorkingFile(const QString& name) override;
    void openCaptureDocument(const QString& name, const QImage& picture) override;

  private:
    TImagePages& m_pages;
    DocumentFiles& m_files;
    QString m_folder;
};
