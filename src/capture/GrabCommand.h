#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "capture/CaptureArea.h"
#include "capture/GrabTarget.h"
#include "capture/tScreenGrab.h"

class RegionOverlay;
class RegionPicker;
class Settings;

// The grab behind the hot key and "shotwire --grab": copy the screen, the focused window or
// a region the user drags on a frozen picture of the screen, write it as a new working document in
// the temporary folder, open it in a new tab, end any open modal dialog as cancelled and bring the
// main window to the front. The steps that belong to other parts of the program go to a GrabTarget,
// so the command needs no main window and tests can watch each step.
class GrabCommand : public QObject {
    Q_OBJECT
  public:
    // Time spent in each part of the last grab, in milliseconds.
    struct Timings {
        double copy = 0;
        double write = 0;
        double open = 0;
        double total = 0;
    };

    static constexpr const char* WholeScreen = "Whole Screen";
    static constexpr const char* ForegroundWindow = "Foreground Window";
    static constexpr const char* Region = "Region";

    // The capture mode and the JPEG quality are read from the settings at each grab.
    GrabCommand(tScreenGrab& grab, const Settings& settings, GrabTarget& target,
                QObject* parent = nullptr);
    ~GrabCommand() override;

    // The window left open when modal dialogs are closed.
    void setMainWindow(QWidget* mainWindow) { m_mainWindow = mainWindow; }
    // Who lets the user choose a region; not owned. Without one the command shows a
    // RegionOverlay of its own.
    void setRegionPicker(RegionPicker* picker) { m_picker = picker; }

    // Runs one grab. True when a document was written and opened; false when nothing could
    // be copied, a grab was already running, or a step failed (the standard error box has
    // then been shown and no half-written document is left).
    // A backend that answers later (a desktop portal) makes this return false at once; the
    // document follows from the event loop with `grabbed`, and a refusal is told through
    // the prompts, with no document. A region grab likewise returns false once the picture
    // is frozen and the user is choosing; a cancelled choice makes nothing.
    bool grab(CaptureArea area = CaptureArea::FromSetting);
    // A grab waits for a backend's answer or the user's choice of a region.
    bool waiting() const { return m_waiting; }

    QString lastDocument() const { return m_lastDocument; }
    const Timings& lastTimings() const { return m_timings; }

  signals:
    // A grab was opened in a new tab; the main window comes to the front. Emitted after the
    // grab has returned.
    void grabbed();

  private:
    CaptureArea resolve(CaptureArea area) const;
    void grabPicture(CaptureArea area);
    void requestPicture(CaptureArea area);
    void pictureArrived(const QImage& picture, const QString& failure);
    bool freezeScreen();
    void pickRegion(const QImage& desktop);
    void regionPicked(const QImage& region);
    RegionPicker& picker();
    bool keepPicture(const QElapsedTimer& total);
    bool finish(bool opened);
    void writeDocument(const QString& name);
    void openDocument(const QString& name);

    tScreenGrab& m_grab;
    const Settings& m_settings;
    GrabTarget& m_target;
    QPointer<QWidget> m_mainWindow;
    RegionPicker* m_picker = nullptr;
    std::unique_ptr<RegionOverlay> m_ownOverlay;
    bool m_region = false;
    bool m_running = false;
    bool m_waiting = false;
    QElapsedTimer m_waited;
    QString m_lastDocument;
    Timings m_timings;
};
