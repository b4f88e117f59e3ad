/*
 * Feeds the hot key and outside grab requests into the one grab command. m_grab takes the screen
 * backend and is declared before m_command, which is built from it, so the members' declared order
 * matters. A hot-key press grabs at once with the area from the settings. RequestGrab queues its
 * grab on the event loop. While WaylandNotice::Applies() holds, every grab only shows the notice.
 */
#include "capture/CaptureController.h"

#include <QMetaObject>

#include "capture/ShortcutText.h"
#include "capture/WaylandNotice.h"

CaptureController::CaptureController(GrabCommand::Hooks hooks, QObject* parent,
                                     std::unique_ptr<HotKeyBackend> hotKeyBackend,
                                     std::unique_ptr<ScreenBackend> screenBackend)
    : QObject(parent),
      m_grab(std::move(screenBackend)),
      m_command(std::make_unique<GrabCommand>(m_grab, std::move(hooks))),
      m_hotKey(std::make_unique<TfisHotKey>(std::move(hotKeyBackend))) {
    // The area stays FromSetting here, so the setting is read at the time of each press.
    connect(m_hotKey.get(), &TfisHotKey::OnHotKey, this,
            [this] { runGrab(CaptureArea::FromSetting); });
}

void CaptureController::setMainWindow(QWidget* mainWindow) {
    m_command->setMainWindow(mainWindow);
}

void CaptureController::ApplyHotKeyText(const QString& text) {
    m_hotKey->setKey(ShortcutText::TextToShortCut(text));
    m_hotKey->setEnabled(true);
    if (WaylandNotice::Applies()) {
        // After start-up, not in the middle of reading the settings.
        QMetaObject::invokeMethod(
            this, [] { WaylandNotice::ShowOnce(); }, Qt::QueuedConnection);
    }
}

void CaptureController::RequestGrab(CaptureArea area) {
    QMetaObject::invokeMethod(
        this, [this, area] { runGrab(area); }, Qt::QueuedConnection);
}

void CaptureController::runGrab(CaptureArea area) {
    if (WaylandNotice::Applies()) {
        // The copy would be black: say why nothing happens instead.
        WaylandNotice::ShowOnce();
        return;
    }
    if (m_command->HKHotKey(area)) {
        emit grabbed(m_command->lastDocument());
    }
}
