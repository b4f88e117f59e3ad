/*
 * Shows a frozen picture of the screen across the window and lets the user drag or key a rectangle
 * on it, handing the result to the callback given to pick(). pick() stores the picture and
 * callback, and place() sizes the window and a fresh RegionSelection to the desktop. Each mouse
 * and key event is forwarded to that selection, repaints only the old and new marks through
 * changed(), and passes the outcome to settle(). settle() crops on confirmation, hides the window,
 * resets the state and queues the callback, so a set m_picked is what marks a choice in progress.
 * On X11, nativeEvent records device-pixel pointer positions, which pointOf() prefers to Qt's
 * logical ones when the two agree.
 */
#include "capture/RegionOverlay.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <utility>

#include "capture/x11/X11Connection.h"

namespace {

// Colours for the dimmed outside, the rectangle's edge and the size label's backing; their alpha
// values let the frozen picture show through.
const QColor kVeil(0, 0, 0, 110);
const QColor kEdge(0x30, 0x90, 0xff);
const QColor kLabel(0, 0, 0, 190);
// Offset of the size label from its anchor and the space around its text, in overlay units;
// labelRect uses the gap twice when it flips the label to the pointer's other side.
constexpr int kLabelGap = 16;
constexpr int kLabelPadding = 4;

const char* const kHint =
    "Drag a rectangle to grab it; Enter or releasing the button grabs, Esc or the right button "
    "cancels";

// True under the xcb platform plugin, the only case where the overlay covers every monitor and
// reads XInput pointer events.
bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

Qt::WindowFlags overlayFlags() {
    Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint;
    // On X11 a window manager would keep a window off its panels; the frozen screen must lie
    // exactly over the real one, panels included.
    if (onX11()) {
        flags |= Qt::BypassWindowManagerHint;
    }
    return flags;
}

}  // namespace

RegionOverlay::RegionOverlay(QWidget* parent) : QWidget(parent, overlayFlags()) {
    setWindowTitle(QString::fromLatin1(Title));
    setAccessibleName(QStringLiteral("Region grab"));
    setAccessibleDescription(QStringLiteral(
        "A still picture of the screen. Drag a rectangle with the mouse; releasing the button "
        "grabs it. Or press an arrow key for a rectangle in the middle, arrow keys to move it, "
        "Shift with arrow keys to size it, and Enter to grab it. Esc or the right mouse button "
        "cancels."));
    setCursor(Qt::CrossCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Above an open modal dialog the overlay must still take the mouse and the keys.
    setWindowModality(Qt::ApplicationModal);
    // paintEvent covers every exposed pixel with the picture or with black, so Qt need not clear
    // the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
}

void RegionOverlay::pick(const QImage& picture, Picked picked) {
    // m_picked stays set from here until settle() hands it off, so it also serves as the busy
    // flag; the refusal is queued rather than called, so the caller is never re-entered before
    // pick() returns.
    if (m_picked) {
        // One choice at a time; a second asker gets nothing.
        QMetaObject::invokeMethod(
            this, [picked] { picked(QImage()); }, Qt::QueuedConnection);
        return;
    }
    m_picked = std::move(picked);
    m_picture = picture;
    // Cleared so that the first paint after this pick emits shown() again.
    m_announced = false;
    place();
}

void RegionOverlay::place() {
    QScreen* primary = QGuiApplication::primaryScreen();
    if (onX11() && primary) {
        // The picture is the whole desktop, every monitor; so is the window.
        if (!m_xinput) {
            // The XInput opcode is looked up once and kept; while it is unset, nativeEvent records
            // nothing and pointOf falls back to Qt's positions.
            m_xinput = X11PointerPosition::XInputOpcode(X11Connection::Application().connection);
        }
        // Positions left from an earlier pick must not be taken for this one's.
        m_devicePoints = {};
        const QRect desktop = primary->virtualGeometry();
        // The selection scales between the picture's pixels and the window's logical size, e.g. a
        // 3840x2160 picture over a 1920x1080 desktop gives a scale of 2 on each axis.
        m_selection = RegionSelection(m_picture.size(), desktop.size());
        setGeometry(desktop);
        show();
        raise();
        activateWindow();
        // Override-redirect windows get no focus from the window manager.
        grabKeyboard();
        return;
    }
    // Elsewhere a client may not place its windows; full screen is what it may ask for.
    const QSize screen = primary ? primary->geometry().size() : m_picture.size();
    // Without a primary screen the view size equals the picture size, so the scale is 1 on both
    // axes.
    m_selection = RegionSelection(m_picture.size(), screen);
    showFullScreen();
    raise();
    activateWindow();
}

QRect RegionOverlay::labelRect() const {
    if (m_selection.rect().isEmpty()) {
        return QRect();
    }
    // The label is the size text with padding on every side, placed by its top-left corner one gap
    // below and to the right of the anchor.
    const QSize text = fontMetrics().size(Qt::TextSingleLine, m_selection.sizeText());
    QRect label(QPoint(0, 0),
                text.grownBy(QMargins(kLabelPadding, kLabelPadding, kLabelPadding, kLabelPadding)));
    const QPoint at = m_selection.labelAnchor().toPoint() + QPoint(kLabelGap, kLabelGap);
    // Kept on the window, turned back to the pointer's other side near the far edges.
    const int x =
        at.x() + label.width() > width() ? at.x() - 2 * kLabelGap - label.width() : at.x();
    const int y =
        at.y() + label.height() > height() ? at.y() - 2 * kLabelGap - label.height() : at.y();
    // E.g. window width 1920, anchor x 1880, label 90 wide: 1896+90 exceeds 1920, so x becomes
    // 1896-32-90 = 1774; the max with 0 keeps the label from going negative near the near edges.
    label.moveTo(std::max(0, x), std::max(0, y));
    return label;
}

// A band three text lines tall across the top, where the hint is drawn while nothing is chosen.
QRect RegionOverlay::hintRect() const {
    return QRect(0, 0, width(), fontMetrics().height() * 3);
}

QRect RegionOverlay::marks() const {
    if (m_selection.rect().isEmpty()) {
        return hintRect();
    }
    // The edge is grown by two pixels so the area covers the one-pixel pen drawn half a pixel
    // outside the rectangle; the label is added because it moves with the choice.
    const QRect edge = m_selection.viewRect().toAlignedRect().adjusted(-2, -2, 2, 2);
    return edge.united(labelRect());
}

// Repainting the union of what was drawn before the event and what is drawn now erases the old
// marks and draws the new ones without repainting the whole desktop.
void RegionOverlay::changed(const QRect& before) {
    update(QRegion(before).united(marks()));
}

void RegionOverlay::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    // With no picture or a zero-size window there is nothing to scale from, so the area is filled
    // black.
    if (m_picture.isNull() || width() <= 0 || height() <= 0) {
        painter.fillRect(area, Qt::black);
        return;
    }
    // Maps the exposed area to the same part of the picture, e.g. a 3840-wide picture in a
    // 1920-wide window gives sx 2, and window x 100..200 draws picture x 200..400.
    const double sx = static_cast<double>(m_picture.width()) / width();
    const double sy = static_cast<double>(m_picture.height()) / height();
    painter.drawImage(QRectF(area), m_picture,
                      QRectF(area.x() * sx, area.y() * sy, area.width() * sx, area.height() * sy));

    const QRectF chosen = m_selection.viewRect();
    // The veil covers the exposed area minus the chosen rectangle, so the choice shows at full
    // brightness; with nothing chosen the rectangle is empty and everything is veiled.
    const QRegion veil = QRegion(area).subtracted(QRegion(chosen.toAlignedRect()));
    for (const QRect& part : veil) {
        painter.fillRect(part, kVeil);
    }
    if (m_selection.rect().isEmpty()) {
        painter.setPen(Qt::white);
        painter.drawText(hintRect(), Qt::AlignCenter, QString::fromLatin1(kHint));
    } else {
        painter.setPen(QPen(kEdge, 1));
        // Growing by half a pixel puts the one-pixel pen just outside the chosen pixels instead of
        // over their border.
        painter.drawRect(chosen.adjusted(-0.5, -0.5, 0.5, 0.5));
        const QRect label = labelRect();
        painter.fillRect(label, kLabel);
        painter.setPen(Qt::white);
        painter.drawText(label, Qt::AlignCenter, m_selection.sizeText());
    }
    // shown() fires once per pick, after the first paint, when the frozen picture is actually on
    // the screen.
    if (!m_announced) {
        m_announced = true;
        emit shown();
    }
}

void RegionOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        // The way out for the mouse, as in other screenshot tools.
        settle(m_selection.key(Qt::Key_Escape, Qt::NoModifier));
        return;
    }
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QRect before = marks();
    // Press, motion and release each take the device position recorded for their own kind.
    m_selection.press(pointOf(event, X11PointerPosition::Kind::Press));
    changed(before);
}

void RegionOverlay::mouseMoveEvent(QMouseEvent* event) {
    if (!m_selection.dragging()) {
        return;
    }
    const QRect before = marks();
    m_selection.drag(pointOf(event, X11PointerPosition::Kind::Motion));
    changed(before);
}

void RegionOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QRect before = marks();
    const RegionSelection::Outcome outcome =
        m_selection.release(pointOf(event, X11PointerPosition::Kind::Release));
    changed(before);
    // A release confirms a dragged rectangle; a plain click leaves the outcome Open, and settle()
    // then does nothing.
    settle(outcome);
}

void RegionOverlay::keyPressEvent(QKeyEvent* event) {
    const QRect before = marks();
    // Every key goes through the selection; keys it does not use leave the outcome Open, so
    // settle() returns at once.
    const RegionSelection::Outcome outcome = m_selection.key(event->key(), event->modifiers());
    changed(before);
    settle(outcome);
}

bool RegionOverlay::nativeEvent(const QByteArray& eventType, void* message, qintptr* result) {
    if (m_xinput && eventType == "xcb_generic_event_t") {
        // Only XInput pointer events yield a position; it is stored under its kind, and the event
        // is still passed on to Qt.
        if (const auto pointer = X11PointerPosition::read(message, *m_xinput)) {
            m_devicePoints[static_cast<std::size_t>(pointer->kind)] = pointer->at;
        }
    }
    return QWidget::nativeEvent(eventType, message, result);
}

QPointF RegionOverlay::pointOf(const QMouseEvent* event, X11PointerPosition::Kind kind) const {
    const QPointF logical = event->position();
    const std::optional<QPointF>& device = m_devicePoints[static_cast<std::size_t>(kind)];
    if (!device || m_picture.isNull()) {
        return logical;
    }
    // The server's device pixel, in the units of Qt's point, when both tell of one place.
    const QPointF exact(device->x() * width() / m_picture.width(),
                        device->y() * height() / m_picture.height());
    // E.g. device x 301 in a 3840-pixel picture over a 1920-wide window gives 150.5; if Qt
    // reported 150, the two agree within one unit and 150.5 is used, so the selection maps it back
    // to pixel 301 rather than 300.
    const bool same =
        std::abs(exact.x() - logical.x()) <= 1 && std::abs(exact.y() - logical.y()) <= 1;
    return same ? exact : logical;
}

void RegionOverlay::closeEvent(QCloseEvent* event) {
    // With no choice pending, the window closes normally.
    if (!m_picked) {
        event->accept();
        return;
    }
    // Closed from outside (the window manager, a modal sweep): as good as Esc.
    event->ignore();
    // Ignoring the close keeps the widget; settle() then hides it and passes a null picture to the
    // caller.
    settle(m_selection.key(Qt::Key_Escape, Qt::NoModifier));
}

void RegionOverlay::settle(RegionSelection::Outcome outcome) {
    // An Open outcome keeps the overlay up; a missing callback means the choice was already
    // settled.
    if (outcome == RegionSelection::Outcome::Open || !m_picked) {
        return;
    }
    // The crop is taken before m_picture is released below.
    const QImage region =
        outcome == RegionSelection::Outcome::Confirmed ? m_selection.crop(m_picture) : QImage();
    // Ends the keyboard grab that place() takes on X11.
    releaseKeyboard();
    hide();
    m_picture = QImage();
    m_selection = RegionSelection(QSize(), QSizeF());
    // std::exchange clears m_picked before the queued call runs, so a callback that calls pick()
    // again starts a fresh choice instead of being refused.
    QMetaObject::invokeMethod(
        this, [picked = std::exchange(m_picked, nullptr), region] { picked(region); },
        Qt::QueuedConnection);
}
