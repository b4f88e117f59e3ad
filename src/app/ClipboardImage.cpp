#include "app/ClipboardImage.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "capture/CaptureDocumentName.h"
#include "capture/GrabTarget.h"
#include "settings/Settings.h"

ClipboardImage::ClipboardImage(TImagePages& pages, GrabTarget& target, const Settings& settings)
    : m_pages(pages), m_target(target), m_settings(settings) {}

bool ClipboardImage::copyImage() {
    TImageTab* tab = m_pages.currentTab();
    if (tab == nullptr || tab->Image.isNull()) {
        return false;
    }
    QGuiApplication::clipboard()->setImage(tab->ShownImage());
    return true;
}

bool ClipboardImage::pasteImage() {
    const QImage pasted = QGuiApplication::clipboard()->image();
    if (pasted.isNull()) {
        return false;
    }
    // The same pixel form a grab gives; a transparent part shows as black, as in a JPEG.
    const QImage picture = pasted.convertToFormat(QImage::Format_RGB32);
    const QString name = CaptureDocumentName::Next(m_target.folder(), m_target.pageCount());
    try {
        m_target.writeCaptureDocument(name, picture, m_settings.jpegQuality());
    } catch (...) {
        // The name was free when chosen, so whatever lies there now is this write's.
        QFile::remove(name);
        throw;
    }
    m_target.addWorkingFile(name);
    m_target.openCaptureDocument(name, picture);
    return true;
}
