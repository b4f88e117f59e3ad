/*
 * Saves and restores window places as one comma-separated string per window in the settings store.
 * attach() tags a window with its layout key and mode as dynamic properties and installs this
 * object as its event filter. The filter then calls restore() on each Show and save() on each
 * Hide, reading those properties back. restore() parses the stored text, can keep the window's
 * current size, and pulls the rectangle onto the screen under its top-left corner before applying
 * it.
 */
#include "settings/WindowLayout.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const char* const kLayoutKey = "shotwireLayoutKey";
const char* const kLayoutKept = "shotwireLayoutKept";

// Uses the screen containing the point, else the window's own screen, else the primary one. When
// there is no screen it returns a null QRect, which keptOnScreen treats as no limit.
QRect screenFor(const QWidget* window, const QPoint& at) {
    QScreen* screen = QGuiApplication::screenAt(at);
    if (screen == nullptr) {
        screen = window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    }
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

}  // namespace

WindowLayout::WindowLayout(SettingsStore& store, QObject* parent)
    : QObject(parent), m_store(store) {}

QString WindowLayout::commonKey(const QString& name) {
    return QStringLiteral("Common/") + name;
}

QString WindowLayout::format(const Placement& p) {
    const QRect& r = p.normal;
    return QStringLiteral("200,%1,%2,%3,%4,%5,%6")
        .arg(p.flags)
        .arg(p.showState)
        .arg(r.left())
        .arg(r.top())
        .arg(r.left() + r.width())
        .arg(r.top() + r.height());
}

std::optional<WindowLayout::Placement> WindowLayout::parse(const QString& text) {
    const QStringList fields = text.split(QLatin1Char(','));
    // Exactly seven fields with "200" first; a trailing comma or an extra field rejects the whole
    // value.
    if (fields.size() != 7 || fields.at(0).trimmed() != QLatin1String("200")) {
        return std::nullopt;
    }
    int numbers[6] = {};
    for (int i = 0; i < 6; ++i) {
        bool ok = false;
        numbers[i] = fields.at(i + 1).trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    // Right and bottom are stored as left + width and top + height, as format() writes them. For
    // example "200,0,1,10,20,410,320" gives a 400 by 300 rectangle at (10,20). An empty or
    // inverted rectangle is rejected.
    const int width = numbers[4] - numbers[2];
    const int height = numbers[5] - numbers[3];
    if (width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return Placement{numbers[0], numbers[1], QRect(numbers[2], numbers[3], width, height)};
}

QRect WindowLayout::keptOnScreen(const QRect& rect, const QRect& screen) {
    if (!screen.isValid()) {
        return rect;
    }
    QRect r = rect;
    const int screenRight = screen.left() + screen.width();
    const int screenBottom = screen.top() + screen.height();
    // Example: the screen spans x 0 to 1920 and the rectangle has left 1800 and width 400. Its
    // right edge of 2200 is past 1920, so left becomes 1520.
    if (r.left() + r.width() > screenRight) {
        r.moveLeft(screenRight - r.width());
    }
    if (r.top() + r.height() > screenBottom) {
        r.moveTop(screenBottom - r.height());
    }
    // A window larger than the screen keeps its top-left corner on it.
    r.moveLeft(std::max(r.left(), screen.left()));
    r.moveTop(std::max(r.top(), screen.top()));
    return r;
}

bool WindowLayout::restore(QWidget* window, const QString& layoutKey, Kept kept) {
    const auto text = m_store.readString(commonKey(layoutKey));
    const auto placement = text ? parse(*text) : std::nullopt;
    if (!placement) {
        return false;
    }
    QRect r = placement->normal;
    // Only the stored position is used; the window keeps the size it has now.
    if (kept == Kept::PositionOnly) {
        r.setSize(window->size());
    }
    r = keptOnScreen(r, screenFor(window, r.topLeft()));
    // The place is stored as the window's geometry (without its frame); move() would place
    // the frame there, and the window would creep by the frame's size at every show.
    window->setGeometry(r);
    return true;
}

void WindowLayout::save(QWidget* window, const QString& layoutKey) {
    Placement p;
    // Flags are always written as 0; showState is 3 when maximised, 2 when minimised, else 1.
    p.showState = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
    // For a maximised or minimised window, normalGeometry() is the size it returns to, so that is
    // what gets stored.
    p.normal = window->isMaximized() || window->isMinimized() ? window->normalGeometry()
                                                              : window->geometry();
    // When normalGeometry() is invalid, the current geometry is saved instead.
    if (!p.normal.isValid()) {
        p.normal = window->geometry();
    }
    m_store.writeString(commonKey(layoutKey), format(p));
}

void WindowLayout::attach(QWidget* window, const QString& layoutKey, Kept kept) {
    window->setProperty(kLayoutKey, layoutKey);
    window->setProperty(kLayoutKept, static_cast<int>(kept));
    window->installEventFilter(this);
}

bool WindowLayout::eventFilter(QObject* watched, QEvent* event) {
    auto* window = qobject_cast<QWidget*>(watched);
    // Only Show and Hide are acted on, and every event is still passed on, so the window handles
    // it as usual.
    if (window != nullptr && (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
        const QString key = window->property(kLayoutKey).toString();
        if (event->type() == QEvent::Show) {
            restore(window, key, static_cast<Kept>(window->property(kLayoutKept).toInt()));
        } else {
            save(window, key);
        }
    }
    return QObject::eventFilter(watched, event);
}
