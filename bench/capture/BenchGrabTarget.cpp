/*
 * Receives a benchmark's grabs. The capture document is written through ImageDocument, its name is
 * registered with the document files, and opening it adds a tab that shows the grabbed pixels
 * passed in rather than reading the file back.
 */
#include "BenchGrabTarget.h"

#include <QFileInfo>
#include <QTabWidget>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/TempFileName.h"

BenchGrabTarget::BenchGrabTarget(TImagePages& pages, DocumentFiles& files, QString folder)
    : m_pages(pages), m_files(files), m_folder(std::move(folder)) {}

int BenchGrabTarget::pageCount() const {
    return m_pages.PageControl() ? m_pages.PageControl()->count() : m_pages.TabCount() + 1;
}

void BenchGrabTarget::writeCaptureDocument(const QString& name, const QImage& picture,
                                           int quality) {
    ImageDocument::WriteCaptureDocument(name, picture, quality);
}

void BenchGrabTarget::addWorkingFile(const QString& name) {
    m_files.AddWorking(name);
}

void BenchGrabTarget::openCaptureDocument(const QString& name, const QImage& picture) {
    // Only a temporary bmp name is reserved and recorded as the tab's bitmap file; nothing is
    // written to it here.
    const QString reserved = TempFileName::MakeTempFileName(QStringLiteral("bmp"));
    TImageTab& tab = m_pages.AddTab(TImagePages::CaptionFromFileName(QFileInfo(name).fileName()));
    tab.FileName = name;
    tab.BitmapFileName = reserved;
    // The clean, uncropped and shown images all start as the same picture.
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    tab.Image = picture;
    // The view is updated only after the images are set, and the page control's change handler
    // runs after that.
    tab.UpdateView();
    m_pages.PageControl1Change();
}
