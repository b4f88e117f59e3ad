#include "capture/GrabWiring.h"

#include <QFileInfo>
#include <QTabWidget>

#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/ImageDocument.h"
#include "documents/TempFileName.h"

GrabCommand::Hooks GrabWiring::StandardHooks(TImagePages& pages, DocumentCommands& commands,
                                             DocumentFiles& files,
                                             std::function<QString()> captureMode,
                                             std::function<void()> showAndRaise) {
    GrabCommand::Hooks hooks;
    hooks.PageCount = [&pages] {
        return pages.PageControl() ? pages.PageControl()->count() : pages.TabCount() + 1;
    };
    hooks.CaptureMode = std::move(captureMode);
    hooks.JpegQuality = [&commands] { return commands.JpegQuality(); };
    hooks.WriteCaptureDocument = [](const QString& name, const QImage& picture, int quality) {
        ImageDocument::WriteCaptureDocument(name, picture, quality);
    };
    hooks.AddWorkingFile = [&files](const QString& name) { files.AddWorking(name); };
    hooks.OpenImageDocument = [&commands](const QString& name) {
        commands.OpenImageDocument(name);
    };
    hooks.OpenCaptureDocument = [&pages](const QString& name, const QImage& picture) {
        OpenCapture(pages, name, picture);
    };
    hooks.ShowAndRaise = std::move(showAndRaise);
    return hooks;
}

void GrabWiring::OpenCapture(TImagePages& pages, const QString& name, const QImage& picture) {
    // What opening the document gives, from the pixels already in memory: the document was
    // written from this very picture and has no comments. The reserved picture name is made
    // first, so a failure leaves no half-made tab.
    const QString reserved = TempFileName::MakeTempFileName(QStringLiteral("bmp"));
    TImageTab& tab =
        pages.AddTab(DocumentCommands::CaptionFromFileName(QFileInfo(name).fileName()));
    tab.FileName = name;
    tab.BitmapFileName = reserved;
    tab.CleanImage = picture;
    tab.UncroppedImage = picture;
    // No comments to paint: the shown picture shares the pixels too.
    tab.Image = picture;
    tab.UpdateView();
    pages.PageControl1Change();
}
