#pragma once

#include <QImage>
#include <QString>

// Where a grab goes: the parts of the program that hold documents and tabs. The grab command
// calls these in order and needs nothing else of the main window.
class GrabTarget {
  public:
    virtual ~GrabTarget() = default;

    // Pages of the main window's page control: the "EMail" page plus the image tabs.
    virtual int pageCount() const = 0;
    // The folder the documents go to, ending with a separator.
    virtual QString folder() const = 0;
    // Writes a document without comments holding the picture as its JPEG; throws on failure.
    virtual void writeCaptureDocument(const QString& name, const QImage& picture, int quality) = 0;
    // Records a document the program made (WorkingFiles).
    virtual void addWorkingFile(const QString& name) = 0;
    // Opens the document just written in a new, current tab showing `picture`, which holds
    // the document's pixels, so nothing is read back.
    virtual void openCaptureDocument(const QString& name, const QImage& picture) = 0;
};
