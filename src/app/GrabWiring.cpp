#include "app/GrabWiring.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTabWidget>
#include <QThreadPool>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/TempFileName.h"
#include "util/ShotwireError.h"
#include "util/TempFolder.h"

GrabWiring::GrabWiring(TImagePages& pages, DocumentFiles& files, QString folder)
    : m_pages(pages), m_files(files), m_folder(std::move(folder)) {}

void GrabWiring::prepareForGrabs() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QSize desktop = screen->virtualSize() * screen->devicePixelRatio();
    QThreadPool::globalInstance()->start([desktop] {
        try {
            ImageDocument::PrepareEncoder(desktop);
        } catch (const ShotwireError&) {
            // Only a head start: an encoder that fails fails the grab too, which says so.
        }
    });
}

int GrabWiring::pageCount() const {
    return m_pages.pageControl() ? m_pages.pageControl()->count() : m_pages.tabCount() + 1;
}

QString GrabWiring::folder() const {
    return m_folder.isEmpty() ? TempFolder::TempFolderPath() : m_folder;
}

void GrabWiring::writeCaptureDocument(const QString& name, const QImage& picture, int quality) {
    ImageDocument::WriteCaptureDocument(name, picture, quality);
}

void GrabWiring::addWorkingFile(const QString& name) {
    m_files.addWorking(name);
}

void GrabWiring::openCaptureDocument(const QString& name, const QImage& picture) {
    // What opening the document gives, from the pixels already in memory: the document was
    // written from this very picture and has no comments. The reserved picture name is made
    // first, so a failure leaves no half-made tab.
    const QString reserved = TempFileName::MakeTempFileName(QStringLiteral("bmp"));
    TImageTab& tab = m_pages.addTab(TImagePages::captionFromFileName(QFileInfo(name).fileName()));
    tab.FileName = name;
    tab.BitmapFileName = reserved;
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    // No comments to paint: the shown picture shares the pixels too.
    tab.Image = picture;
    tab.updateView();
    m_pages.followCurrentPage();
}
