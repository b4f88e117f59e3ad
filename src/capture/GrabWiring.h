#pragma once

#include <QImage>
#include <QString>
#include <functional>

#include "capture/GrabCommand.h"

class DocumentCommands;
class DocumentFiles;
class TImagePages;

// The grab command's steps bound to the main window's parts: the pages for the count and
// the new tab, the document commands for the JPEG quality and the opening, the document
// files for WorkingFiles.
class GrabWiring {
  public:
    static GrabCommand::Hooks StandardHooks(TImagePages& pages, DocumentCommands& commands,
                                            DocumentFiles& files,
                                            std::function<QString()> captureMode,
                                            std::function<void()> showAndRaise);

    // A new current tab for a grab just written to `name`, showing `picture` without reading
    // the file back.
    static void OpenCapture(TImagePages& pages, const QString& name, const QImage& picture);
};
