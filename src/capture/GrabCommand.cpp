#include "capture/GrabCommand.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QMetaObject>

#include "capture/CaptureDocumentName.h"
#include "capture/CaptureLog.h"
#include "capture/DeferredScreenCopy.h"
#include "capture/ModalDialogs.h"
#include "capture/RegionOverlay.h"
#include "settings/Settings.h"
#include "util/CommandGuard.h"
#include "util/Prompts.h"
#include "util/WaitCursor.h"

namespace {

double millisecondsSince(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

}  // namespace

GrabCommand::GrabCommand(tScreenGrab& grab, const Settings& settings, GrabTarget& target,
                         QObject* parent)
    : QObject(parent), m_grab(grab), m_settings(settings), m_target(target) {}

GrabCommand::~GrabCommand() = default;

CaptureArea GrabCommand::resolve(CaptureArea area) const {
    if (area != CaptureArea::FromSetting) {
        return area;
    }
    // The whole screen and the region by their exact texts; any other text, none included,
    // means the focused window.
    const QString mode = m_settings.captureMode();
    if (mode == QLatin1String(WholeScreen)) {
        return CaptureArea::WholeScreen;
    }
    return mode == QLatin1String(Region) ? CaptureArea::Region : CaptureArea::ForegroundWindow;
}

void GrabCommand::grabPicture(CaptureArea area) {
    if (area == CaptureArea::WholeScreen) {
        m_grab.GrabDesktop();
    } else {
        m_grab.grabForegroundWindow();
    }
}

void GrabCommand::requestPicture(CaptureArea area) {
    m_waiting = true;
    m_timings = Timings{};
    m_waited.start();
    // A region is chosen on the picture of the whole screen.
    m_region = area == CaptureArea::Region;
    m_grab.backend().deferred()->request(m_region ? CaptureArea::WholeScreen : area,
                                         [this](const QImage& picture, const QString& failure) {
                                             pictureArrived(picture, failure);
                                         });
}

void GrabCommand::pictureArrived(const QImage& picture, const QString& failure) {
    m_waiting = false;
    m_timings.copy = millisecondsSince(m_waited);
    if (picture.isNull()) {
        m_running = false;
        if (!failure.isEmpty()) {
            qCWarning(lcCapture).noquote() << "grab failed:" << failure;
            Prompts::instance().warning(failure, QStringLiteral("Shotwire"));
        }
        return;
    }
    if (m_region) {
        pickRegion(picture);
        return;
    }
    m_grab.TheBMP = picture;
    bool opened = false;
    RunGuarded([&] {
        WaitCursor cursor;
        opened = keepPicture(m_waited);
    });
    finish(opened);
}

RegionPicker& GrabCommand::picker() {
    if (!m_picker) {
        m_ownOverlay = std::make_unique<RegionOverlay>();
        m_picker = m_ownOverlay.get();
    }
    return *m_picker;
}

bool GrabCommand::freezeScreen() {
    // As for every grab: what is pending (a menu closing) is painted before the copy.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer step;
    step.start();
    m_grab.GrabDesktop();
    m_timings.copy = millisecondsSince(step);
    const QImage desktop = m_grab.TheBMP;
    m_grab.FreeBitmap();
    if (desktop.isNull() || desktop.width() == 0 || desktop.height() == 0) {
        m_running = false;
        return false;  // nothing was copied: nothing to choose from
    }
    pickRegion(desktop);
    return false;
}

void GrabCommand::pickRegion(const QImage& desktop) {
    m_waiting = true;
    m_waited.start();
    picker().pick(desktop, [this](const QImage& region) { regionPicked(region); });
}

void GrabCommand::regionPicked(const QImage& region) {
    m_waiting = false;
    if (region.isNull()) {
        m_running = false;  // the user gave up: no document, no tab, no window brought up
        return;
    }
    m_grab.TheBMP = region;
    bool opened = false;
    RunGuarded([&] {
        WaitCursor cursor;
        QElapsedTimer total;
        total.start();
        opened = keepPicture(total);
    });
    finish(opened);
}

void GrabCommand::writeDocument(const QString& name) {
    try {
        m_target.writeCaptureDocument(name, m_grab.TheBMP, m_settings.jpegQuality());
    } catch (...) {
        // The name was free when chosen, so whatever lies there now is this write's.
        QFile::remove(name);
        m_grab.FreeBitmap();
        throw;
    }
}

void GrabCommand::openDocument(const QString& name) {
    // The tab shares the grab's pixels; nothing is copied or decoded again.
    const QImage picture = m_grab.TheBMP;
    m_grab.FreeBitmap();
    m_target.openCaptureDocument(name, picture);
}

bool GrabCommand::keepPicture(const QElapsedTimer& total) {
    if (m_grab.TheBMP.isNull() || m_grab.TheBMP.width() == 0 || m_grab.TheBMP.height() == 0) {
        m_grab.FreeBitmap();
        return false;  // nothing was copied: no document
    }
    const QString name = CaptureDocumentName::Next(m_target.folder(), m_target.pageCount());
    QElapsedTimer step;
    step.start();
    writeDocument(name);
    m_timings.write = millisecondsSince(step);
    m_target.addWorkingFile(name);
    step.restart();
    openDocument(name);
    m_timings.open = millisecondsSince(step);
    m_timings.total = millisecondsSince(total);
    m_lastDocument = name;
    return true;
}

bool GrabCommand::finish(bool opened) {
    m_running = false;
    m_grab.FreeBitmap();
    if (!opened) {
        return false;
    }
    ModalDialogs::CloseAll(m_mainWindow);
    QMetaObject::invokeMethod(this, &GrabCommand::grabbed, Qt::QueuedConnection);
    return true;
}

bool GrabCommand::grab(CaptureArea area) {
    // The grab lets pending events run; a second press arriving meanwhile is dropped, as is
    // one while a backend's answer is awaited.
    if (m_running) {
        return false;
    }
    m_running = true;
    area = resolve(area);
    if (m_grab.backend().deferred()) {
        requestPicture(area);
        return false;
    }
    m_timings = Timings{};
    if (area == CaptureArea::Region) {
        return freezeScreen();
    }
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
        opened = keepPicture(total);
    });
    return finish(opened);
}
