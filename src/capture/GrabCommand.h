#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "capture/CaptureArea.h"
#include "capture/tScreenGrab.h"

// The grab of the hot key (the main window's HKHotKey): copy the screen or the focused
// window, write it as a new working document in the temporary folder, open it in a new
// tab, end any open modal dialog as cancelled and bring the main window to the front.
// The steps that belong to other parts of the program come in as hooks, so the command
// needs no main window and tests can watch each step.
class GrabCommand : public QObject {
    Q_OBJECT
  public:
    struct Hooks {
        // Pages of the main window's page control: the "EMail" page plus the image tabs.
        std::function<int()> PageCount;
        // Text of the capture-mode list: "Whole Screen" or "Foreground Window".
        std::function<QString()> CaptureMode;
        // The JPEG compression quality, 1 to 100.
        std::function<int()> JpegQuality;
        // Writes a document without comments holding the picture as its JPEG; throws on
        // failure.
        std::function<void(const QString& name, const QImage& picture, int quality)>
            WriteCaptureDocument;
        // Records a document the program made (WorkingFiles).
        std::function<void(const QString& name)> AddWorkingFile;
        // Opens the document in a new, current tab.
        std::function<void(const QString& name)> OpenImageDocument;
        // The same with the grab's picture in hand, so the tab need not decode the file
        // just written; used instead of OpenImageDocument when set.
        std::function<void(const QString& name, const QImage& picture)> OpenCaptureDocument;
        // Shows the main window if hidden and brings it to the front (run queued).
        std::function<void()> ShowAndRaise;
        // The folder the documents go to, ending with a separator; default: the program's
        // temporary folder.
        std::function<QString()> TempFolder;
    };

    // Time spent in each part of the last grab, in milliseconds.
    struct Timings {
        double copy = 0;
        double write = 0;
        double open = 0;
        double total = 0;
    };

    static constexpr const char* WholeScreen = "Whole Screen";
    static constexpr const char* ForegroundWindow = "Foreground Window";

    GrabCommand(tScreenGrab& grab, Hooks hooks, QObject* parent = nullptr);

    // The window left open when modal dialogs are closed.
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }

    // Runs one grab. True when a document was written and opened; false when nothing could
    // be copied, a grab was already running, or a step failed (the standard error box has
    // then been shown and no half-written document is left).
    bool HKHotKey(CaptureArea area = CaptureArea::FromSetting);

    QString lastDocument() const { return m_lastDocument; }
    const Timings& lastTimings() const { return m_timings; }

  private:
    void grabPicture(CaptureArea area);
    void writeDocument(const QString& name);
    void openDocument(const QString& name);
    QString folder() const;

    tScreenGrab& m_grab;
    Hooks m_hooks;
    QPointer<QWidget> m_mainWindow;
    bool m_running = false;
    QString m_lastDocument;
    Timings m_timings;
};
