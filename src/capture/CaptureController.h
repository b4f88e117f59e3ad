#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "capture/CaptureArea.h"
#include "capture/GrabCommand.h"
#include "capture/TfisHotKey.h"
#include "capture/tScreenGrab.h"

class QWidget;

// Everything the main window needs for grabbing: the global hot key HK, the screen grab
// GRAB and the grab command, tied together. Presses of the hot key and grab requests from
// the command line (`shotwire --grab`, handed over by a second start) both end in one grab.
class CaptureController : public QObject {
    Q_OBJECT
  public:
    // Null backends mean the platform's own.
    explicit CaptureController(GrabCommand::Hooks hooks, QObject* parent = nullptr,
                               std::unique_ptr<HotKeyBackend> hotKeyBackend = nullptr,
                               std::unique_ptr<ScreenBackend> screenBackend = nullptr);

    TfisHotKey& HK() { return *m_hotKey; }
    tScreenGrab& GRAB() { return m_grab; }
    GrabCommand& Command() { return *m_command; }

    // The window left open when a grab closes the modal dialogs.
    void setMainWindow(QWidget* mainWindow);

    // The "HotKey" setting's text (a hot-key list entry) becomes the key, and the hot key is
    // switched on. Unknown text: no hot key. In a Wayland session the user is told, once,
    // how to grab instead.
    void ApplyHotKeyText(const QString& text);

    // A grab asked for from outside (the command line): runs from the event loop, so it may
    // be asked for before the main window is fully up.
    void RequestGrab(CaptureArea area);

  signals:
    // After each grab that opened a tab.
    void grabbed(const QString& document);

  private:
    void runGrab(CaptureArea area);

    tScreenGrab m_grab;
    std::unique_ptr<GrabCommand> m_command;
    std::unique_ptr<TfisHotKey> m_hotKey;
};
