#include "capture/GrabCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>

#include "capture/CaptureDocumentName.h"
#include "capture/ModalDialogs.h"
#include "util/CommandGuard.h"
#include "util/TempFolder.h"

namespace {

// The hourglass for the length of the grab, also when a step fails.
class WaitCursor {
  public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

double millisecondsSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

GrabCommand::GrabCommand(tScreenGrab& grab, Hooks hooks, QObject* parent)
    : QObject(parent), m_grab(grab), m_hooks(std::move(hooks)) {}

QString GrabCommand::folder() const {
    return m_hooks.TempFolder ? m_hooks.TempFolder() : TempFolder::TempFolderPath();
}

void GrabCommand::grabPicture(CaptureArea area) {
    if (area == CaptureArea::FromSetting) {
        const QString mode = m_hooks.CaptureMode ? m_hooks.CaptureMode() : QString();
        // Only the first entry means the whole screen; any other text, none included,
        // means the focused window.
        area = mode == QLatin1String(WholeScreen) ? CaptureArea::WholeScreen
                                                  : CaptureArea::ForegroundWindow;
    }
    if (area == CaptureArea::WholeScreen) {
        m_grab.GrabDesktop();
    } else {
        m_grab.GrabForegroundWindow();
    }
}

void GrabCommand::writeDocument(const QString& name) {
    const int quality = m_hooks.JpegQuality ? m_hooks.JpegQuality() : 50;
    try {
        m_hooks.WriteCaptureDocument(name, m_grab.TheBMP, quality);
    } catch (...) {
        // The name was free when chosen, so whatever lies there now is this write's.
        QFile::remove(name);
        m_grab.FreeBitmap();
        throw;
    }
}

void GrabCommand::openDocument(const QString& name) {
    if (m_hooks.OpenCaptureDocument) {
        // The tab shares the grab's pixels; nothing is copied or decoded again.
        const QImage picture = m_grab.TheBMP;
        m_grab.FreeBitmap();
        m_hooks.OpenCaptureDocument(name, picture);
        return;
    }
    m_grab.FreeBitmap();
    if (m_hooks.OpenImageDocument) {
        m_hooks.OpenImageDocument(name);
    }
}

bool GrabCommand::HKHotKey(CaptureArea area) {
    // The grab lets pending events run; a second press arriving meanwhile is dropped.
    if (m_running) {
        return false;
    }
    m_running = true;
    m_timings = Timings{};
    bool opened = false;
    RunGuarded([&] {
        WaitCursor cursor;
        QElapsedTimer total;
        total.start();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

        QElapsedTimer step;
        step.start();
        grabPicture(area);
        m_timings.copy = millisecondsSince(step);
        if (m_grab.TheBMP.isNull() || m_grab.TheBMP.width() == 0 || m_grab.TheBMP.height() == 0) {
            m_grab.FreeBitmap();
            return;  // nothing was copied: no document
        }

        const QString name =
            CaptureDocumentName::Next(folder(), m_hooks.PageCount ? m_hooks.PageCount() : 1);
        step.restart();
        writeDocument(name);
        m_timings.write = millisecondsSince(step);
        if (m_hooks.AddWorkingFile) {
            m_hooks.AddWorkingFile(name);
        }
        step.restart();
        openDocument(name);
        m_timings.open = millisecondsSince(step);
        m_timings.total = millisecondsSince(total);
        m_lastDocument = name;
        opened = true;
    });
    m_running = false;
    m_grab.FreeBitmap();
    if (!opened) {
        return false;
    }
    ModalDialogs::CloseAll(m_mainWindow);
    if (m_hooks.ShowAndRaise) {
        QMetaObject::invokeMethod(this, m_hooks.ShowAndRaise, Qt::QueuedConnection);
    }
    return true;
}
